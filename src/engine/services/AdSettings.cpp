/*
 * Turns two JSON texts, the ad ids and the behaviour per format, into typed settings plus a list
 * of errors. The Load functions go through LoadFile, which limits and reads the file and hands its
 * text to the matching parser; the parsers check the top level with ParseObject and pass sections
 * to ReadIds or ReadFormat. Bad values are collected as errors rather than ending the parse, so
 * one pass can report several, and a refused value leaves its field as it was. A result with
 * errors may thus be partly filled, so look at errors before using value.
 */
#include "engine/services/AdSettings.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace engine {

namespace {

using json = nlohmann::json;

// Compared with the file's size before reading, so an oversized file is not loaded into memory.
constexpr size_t kMaxBytes = 1u << 20;
constexpr size_t kMaxIdLength = 128;
constexpr double kMaxSeconds = 600;

// Reads one JSON object from a text, or says why not.
bool ParseObject(std::string_view text, std::string_view source, json& doc, std::vector<std::string>& errors) {
    // parse_error derives from json::exception, so it has to be caught first; it is the one that
    // carries the byte position.
    try {
        doc = json::parse(text);
    } catch (const json::parse_error& e) {
        errors.push_back(fmt::format("{}: not valid JSON at byte {}", source, e.byte));
        return false;
    } catch (const json::exception&) {
        errors.push_back(fmt::format("{}: not valid JSON", source));
        return false;
    }
    // A bare number or an array is valid JSON too, but the callers walk named keys.
    if (!doc.is_object()) {
        errors.push_back(fmt::format("{}: the settings are a JSON object, not {}", source, doc.type_name()));
        return false;
    }
    return true;
}

// An id is printable ASCII without blanks, so it can stand in a log line and a file name.
bool IsId(const std::string& s) {
    // An empty string passes, so an id may be left blank; the reward type, which may not, has its
    // own check for that.
    if (s.size() > kMaxIdLength) return false;
    // Read as unsigned char so that bytes from 0x80 up compare as large values and not as negative
    // ones; any UTF-8 letter beyond ASCII is refused.
    for (unsigned char c : s)
        if (c <= 0x20 || c >= 0x7f) return false;
    return true;
}

void ReadIds(const json& v, const std::string& where, std::string_view source, AdUnitIds& out,
             std::vector<std::string>& errors) {
    if (!v.is_object()) {
        errors.push_back(fmt::format("{}: \"{}\" must be an object of ids, not {}", source, where, v.type_name()));
        return;
    }
    for (const auto& [key, value] : v.items()) {
        // Picks the member a key writes to, or null for an unknown key, so the checks below are
        // shared by the four ids.
        std::string* field = key == "appId"          ? &out.appId
                             : key == "rewarded"     ? &out.rewarded
                             : key == "interstitial" ? &out.interstitial
                             : key == "banner"       ? &out.banner
                                                     : nullptr;
        if (!field) {
            // The type test must come first, because get<std::string>() throws on a value that is
            // not a string.
            errors.push_back(fmt::format("{}: \"{}.{}\" is not a setting", source, where, key));
        } else if (!value.is_string() || !IsId(value.get<std::string>())) {
            errors.push_back(fmt::format("{}: \"{}.{}\" must be an id text (printable, no blanks, at most {} "
                                         "characters), not {}",
                                         source, where, key, kMaxIdLength, value.dump()));
        } else {
            *field = value.get<std::string>();
        }
    }
}

// Accepts integers and fractions within lo and hi, both included. It writes out only on success,
// so callers can pass a settings field directly and keep its default when the value is refused.
bool Number(const json& v, double lo, double hi, double& out) {
    if (!v.is_number()) return false;
    const double d = v.get<double>();
    if (!std::isfinite(d) || d < lo || d > hi) return false;
    out = d;
    return true;
}

// Overwrites just the fields whose keys are present and valid. A reward key is accepted only when
// rewarded is set; for the other formats it falls through to the unknown-setting error.
void ReadFormat(const json& v, const std::string& where, std::string_view source, bool rewarded,
                AdFormatBehaviour& out, std::vector<std::string>& errors) {
    if (!v.is_object()) {
        errors.push_back(fmt::format("{}: \"{}\" must be an object, not {}", source, where, v.type_name()));
        return;
    }
    auto bad = [&](const std::string& key, const char* what, const json& value) {
        errors.push_back(fmt::format("{}: \"{}.{}\" must be {}, not {}", source, where, key, what, value.dump()));
    };
    for (const auto& [key, value] : v.items()) {
        if (key == "fillRate") {
            if (!Number(value, 0, 1, out.fillRate)) bad(key, "a number from 0 to 1", value);
        } else if (key == "latency") {
            // Both bounds are read into locals, so a pair with one bad half changes nothing. [0.5,
            // 2] sets min and max, and a plain 1 sets both to 1. [2, 1] fails the order test, then
            // fails as a single number, and ends in the error.
            double lo = 0, hi = 0;
            if (value.is_array() && value.size() == 2 && Number(value[0], 0, kMaxSeconds, lo) &&
                Number(value[1], 0, kMaxSeconds, hi) && lo <= hi) {
                out.latencyMin = lo;
                out.latencyMax = hi;
            } else if (Number(value, 0, kMaxSeconds, lo)) {
                out.latencyMin = out.latencyMax = lo;
            } else {
                bad(key, "seconds from 0 to 600, or [min, max] with min <= max", value);
            }
        } else if (key == "errorCode") {
            // Only integer literals count: 3 is taken, 3.0 is not. The range is tested as 64 bits
            // before narrowing, so a huge value cannot wrap into a valid code.
            if (value.is_number_integer() && value.get<int64_t>() >= 0 && value.get<int64_t>() <= 3)
                out.errorCode = static_cast<int>(value.get<int64_t>());
            else
                bad(key, "0 (internal), 1 (invalid request), 2 (network) or 3 (no fill)", value);
        } else if (key == "countdown") {
            double s = 0;
            // A written 0 is refused although the banner's default is 0, since defaults do not
            // pass through this check.
            if (Number(value, 0.1, kMaxSeconds, s)) out.countdown = s;
            else bad(key, "seconds from 0.1 to 600", value);
        } else if (key == "reward" && rewarded) {
            if (!value.is_object()) {
                bad(key, "an object {\"type\": text, \"amount\": number}", value);
                continue;
            }
            for (const auto& [rk, rv] : value.items()) {
                // Type and amount are handled separately, so a bad one does not discard the other.
                // The amount's branch is empty because Number has already stored the value as part
                // of the test.
                if (rk == "type" && rv.is_string() && IsId(rv.get<std::string>()) && !rv.get<std::string>().empty())
                    out.rewardType = rv.get<std::string>();
                else if (rk == "amount" && Number(rv, 0, 1e9, out.rewardAmount)) {
                } else
                    bad(key + "." + rk, rk == "type" ? "a short text without blanks" : "a number from 0 to 1e9", rv);
            }
        } else {
            errors.push_back(fmt::format("{}: \"{}.{}\" is not a setting", source, where, key));
        }
    }
}

// Parse takes the text and a source name and returns the finished result; the path serves as that
// name, so parse errors point to the file.
template <class T, class Parse>
AdSettingsResult<T> LoadFile(const std::filesystem::path& file, Parse parse) {
    std::error_code ec;
    // The error_code overload reports a missing file through ec instead of throwing. On failure
    // the size means nothing, so ec is tested first here and in the message.
    const auto size = std::filesystem::file_size(file, ec);
    if (ec || size > kMaxBytes) {
        AdSettingsResult<T> r;
        r.errors.push_back(fmt::format("{}: cannot read the ad settings ({})", file.string(),
                                       ec ? ec.message() : "larger than 1 MiB"));
        return r;
    }
    // Binary mode keeps line ends untouched, so the byte position in a parse error matches the
    // file on disk.
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // Catches a file whose size could be read but which did not open. An empty file gets past this
    // and is refused by the JSON parser.
    if (!in && !in.eof()) {
        AdSettingsResult<T> r;
        r.errors.push_back(fmt::format("{}: cannot read the ad settings", file.string()));
        return r;
    }
    return parse(text.str(), file.string());
}

}  // namespace

// Requires production and test, while the two IOS sections may be left out. The flags record that
// a key was there, not that it was good: "test": 5 gives the wrong-type error without also being
// called missing.
AdSettingsResult<AdIdSettings> ParseAdIdSettings(std::string_view text, std::string_view source) {
    AdSettingsResult<AdIdSettings> r;
    json doc;
    if (!ParseObject(text, source, doc, r.errors)) return r;
    bool production = false, test = false;
    for (const auto& [key, value] : doc.items()) {
        if (key == "production") {
            ReadIds(value, key, source, r.value.production, r.errors);
            production = true;
        } else if (key == "productionIOS") {
            ReadIds(value, key, source, r.value.productionIOS, r.errors);
        } else if (key == "test") {
            ReadIds(value, key, source, r.value.test, r.errors);
            test = true;
        } else if (key == "testIOS") {
            ReadIds(value, key, source, r.value.testIOS, r.errors);
        } else {
            r.errors.push_back(fmt::format("{}: \"{}\" is not a setting", source, key));
        }
    }
    if (!production) r.errors.push_back(fmt::format("{}: \"production\" is missing", source));
    if (!test) r.errors.push_back(fmt::format("{}: \"test\" is missing", source));
    return r;
}

// No key is required: an empty object keeps the built-in defaults, and a format that gives only
// fillRate keeps its other values.
AdSettingsResult<AdBehaviour> ParseAdBehaviour(std::string_view text, std::string_view source) {
    AdSettingsResult<AdBehaviour> r;
    json doc;
    if (!ParseObject(text, source, doc, r.errors)) return r;
    for (const auto& [key, value] : doc.items()) {
        if (key == "rewarded") ReadFormat(value, key, source, true, r.value.rewarded, r.errors);
        else if (key == "interstitial") ReadFormat(value, key, source, false, r.value.interstitial, r.errors);
        else if (key == "banner") ReadFormat(value, key, source, false, r.value.banner, r.errors);
        else r.errors.push_back(fmt::format("{}: \"{}\" is not a setting", source, key));
    }
    return r;
}

AdSettingsResult<AdIdSettings> LoadAdIdSettings(const std::filesystem::path& file) {
    return LoadFile<AdIdSettings>(file, ParseAdIdSettings);
}

AdSettingsResult<AdBehaviour> LoadAdBehaviour(const std::filesystem::path& file) {
    return LoadFile<AdBehaviour>(file, ParseAdBehaviour);
}

}  // namespace engine
