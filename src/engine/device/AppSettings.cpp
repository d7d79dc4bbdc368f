/*
 * Reads the settings JSON over a set of defaults, so the caller gets a full set of settings plus a
 * list of what was refused. LoadAppSettings checks existence and size, then hands the text to
 * ParseAppSettings, which checks each known key with its own validator. A document that is not a
 * JSON object leaves every default in place; one bad value costs only its own key.
 */
#include "engine/device/AppSettings.h"

#include <cctype>
#include <fstream>
#include <sstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace engine {

namespace {

using json = nlohmann::json;

constexpr size_t kMaxSettingsBytes = 1u << 20;

// Accepts 1 to 64 bytes without ASCII control characters. Bytes are read as unsigned, so UTF-8
// bytes of 0x80 and above pass instead of comparing as negative.
bool Printable(const std::string& s) {
    for (unsigned char c : s)
        if (c < 0x20 || c == 0x7f) return false;
    return !s.empty() && s.size() <= 64;
}

// Reverse-domain form: letters, digits and '_' in at least two parts joined by '.'.
bool IsPackageId(const std::string& s) {
    // "games.sudsy" passes; "games" has no dot, and "games..sudsy" has an empty part.
    if (s.empty() || s.size() > 128 || s.front() == '.' || s.back() == '.' || s.find('.') == std::string::npos ||
        s.find("..") != std::string::npos)
        return false;
    for (char c : s)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.')) return false;
    return true;
}

// The page is handed to the system's URL opener, so only the two schemes a store page has.
bool IsStorePage(const std::string& s) {
    // Empty is a valid value, so a file can state that there is no page.
    if (s.empty()) return true;
    if (s.rfind("https://", 0) != 0 && s.rfind("market://", 0) != 0) return false;
    for (unsigned char c : s)
        if (c <= 0x20 || c == 0x7f) return false;
    return s.size() <= 512;
}

}  // namespace

AppSettingsResult ParseAppSettings(std::string_view text, std::string_view source) {
    AppSettingsResult r;
    json doc;
    try {
        doc = json::parse(text);
    } catch (const json::parse_error& e) {
        r.errors.push_back(fmt::format("{}: not valid JSON at byte {}; using the default settings", source, e.byte));
        return r;
    } catch (const json::exception&) {
        r.errors.push_back(fmt::format("{}: not valid JSON; using the default settings", source));
        return r;
    }
    if (!doc.is_object()) {
        r.errors.push_back(fmt::format("{}: the settings are a JSON object; using the defaults", source));
        return r;
    }
    // Writes to out only after the check, so a refused value leaves the current one, which the
    // message quotes.
    auto text_of = [&](const std::string& key, const json& v, bool (*valid)(const std::string&), const char* what,
                       std::string& out) {
        if (!v.is_string() || !valid(v.get<std::string>())) {
            r.errors.push_back(fmt::format("{}: \"{}\" must be {}, not {}; keeping \"{}\"", source, key, what, v.dump(), out));
            return;
        }
        out = v.get<std::string>();
    };
    for (const auto& [key, value] : doc.items()) {
        if (key == "version") {
            text_of(key, value, Printable, "a version text such as \"1.2.0\"", r.settings.version);
        } else if (key == "packageId") {
            text_of(key, value, IsPackageId, "a package identifier such as \"games.sudsy.bathtime\"",
                    r.settings.packageId);
        } else if (key == "reviewStorePage") {
            text_of(key, value, IsStorePage, "empty or an https:// or market:// address", r.settings.reviewStorePage);
        } else {
            r.errors.push_back(fmt::format("{}: unknown key \"{}\" ignored", source, key));
        }
    }
    return r;
}

AppSettingsResult LoadAppSettings(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) return {};
    const auto size = std::filesystem::file_size(file, ec);
    // The limit is 1,048,576 bytes, and a file of exactly that size is still read.
    if (ec || size > kMaxSettingsBytes) {
        AppSettingsResult r;
        r.errors.push_back(fmt::format("{}: cannot read the settings ({}); using the defaults", file.string(),
                                       ec ? ec.message() : "too large"));
        return r;
    }
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    // An empty file yields an empty text, which the parser rejects, so it gives an error where an
    // absent file gives none.
    text << in.rdbuf();
    return ParseAppSettings(text.str(), file.string());
}

}  // namespace engine
