/*
 * Lays the values of a JSON file over a copy of the built-in layout, so that one bad value costs
 * only itself. LoadDpiLayout checks the file and passes its text to ParseDpiLayout, which goes
 * through the classes in the defaults and hands each record to Reader. Reader overwrites a value
 * only after checking it, and otherwise adds a message to the error list. Malformed JSON does not
 * throw out of here: the caller gets the defaults and the reason.
 */
#include "game/ui/DpiLayoutFile.h"

#include <cmath>
#include <fstream>
#include <sstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace sudsy {

namespace {

using json = nlohmann::json;

// 65536 bytes; a larger file is reported as unreadable and not parsed.
constexpr size_t kMaxLayoutBytes = 1u << 16;
// Far beyond any sane layout, small enough that a typo like 1e30 is caught.
constexpr double kLimit = 100000;

struct Reader {
    // Both members refer to the caller's data, so a Reader must not outlive the source text or the
    // error list.
    std::string_view source;
    std::vector<std::string>& errors;

    // Returns void so that callers can report and leave in a single return statement.
    void Fault(const std::string& place, const std::string& what, const std::string& kept) {
        errors.push_back(fmt::format("{}: {} {}; using {}", source, place, what, kept));
    }

    // Writes out only on success. 100000 and -100000 pass; 100001, true and the string "12" do
    // not.
    bool Number(const json& v, float& out) {
        if (!v.is_number()) return false;
        const double d = v.get<double>();
        if (!std::isfinite(d) || std::fabs(d) > kLimit) return false;
        out = static_cast<float>(d);
        return true;
    }

    void Scalar(const json& record, const std::string& at, const char* key, float& value) {
        const std::string place = fmt::format("{}/{}", at, key);
        auto it = record.find(key);
        // On entry value holds the built-in number, which serves as both the fallback and the text
        // of the message.
        if (it == record.end()) return Fault(place, "is missing", fmt::format("{}", value));
        float read = 0;
        if (!Number(*it, read)) return Fault(place, fmt::format("must be a number, not {}", it->dump()), fmt::format("{}", value));
        value = read;
    }

    void Pair(const json& record, const std::string& at, const char* key, engine::Vec2& value) {
        const std::string place = fmt::format("{}/{}", at, key);
        const std::string kept = fmt::format("[{}, {}]", value.x, value.y);
        auto it = record.find(key);
        if (it == record.end()) return Fault(place, "is missing", kept);
        float x = 0, y = 0;
        // Array and size are tested before indexing. Both numbers go into locals first, so [100,
        // "a"] keeps the whole built-in pair and never mixes the two.
        if (!it->is_array() || it->size() != 2 || !Number((*it)[0], x) || !Number((*it)[1], y))
            return Fault(place, fmt::format("must be two numbers [x, y], not {}", it->dump()), kept);
        value = {x, y};
    }

    void Record(const json& record, const std::string& at, sDpiValue& v) {
        if (!record.is_object()) return Fault(at, "must be an object", "the built-in record");
        Scalar(record, at, "CameraSize", v.CameraSize);
        Pair(record, at, "Resolutions", v.Resolutions);
        Scalar(record, at, "TapAreaSize", v.TapAreaSize);
        Scalar(record, at, "TableSize", v.TableSize);
        Pair(record, at, "TablePos", v.TablePos);
        Pair(record, at, "ItemScrollViewSize", v.ItemScrollViewSize);
        Pair(record, at, "ItemScrollViewPos", v.ItemScrollViewPos);
        // Must list the same keys as the calls above: one read there but left out here would be
        // applied and also reported as ignored.
        static constexpr std::string_view kKeys[] = {"CameraSize", "Resolutions", "TapAreaSize", "TableSize",
                                                     "TablePos", "ItemScrollViewSize", "ItemScrollViewPos"};
        for (const auto& [key, unused] : record.items()) {
            bool known = false;
            for (std::string_view k : kKeys) known = known || key == k;
            if (!known) errors.push_back(fmt::format("{}: {}/{} is not a layout value; ignored", source, at, key));
        }
    }
};

}  // namespace

DpiLayoutResult ParseDpiLayout(std::string_view text, std::string_view source,
                               const engine::OrderedMap<eDPI, sDpiValue>& defaults) {
    DpiLayoutResult r{defaults, {}, {}};
    json doc;
    try {
        doc = json::parse(text);
    } catch (const json::parse_error& e) {
        r.errors.push_back(fmt::format("{}: not valid JSON at byte {}; using the built-in layout", source, e.byte));
        return r;
    } catch (const json::exception&) {
        r.errors.push_back(fmt::format("{}: not valid JSON; using the built-in layout", source));
        return r;
    }
    if (!doc.is_object()) {
        r.errors.push_back(fmt::format("{}: / must be an object of classes; using the built-in layout", source));
        return r;
    }
    Reader reader{source, r.errors};
    // Walks the defaults and not the document, so a class absent from the file is noticed and
    // keeps its record.
    for (size_t i = 0; i < r.values.Size(); ++i) {
        const eDPI dpi = r.values.At(i).first;
        const std::string name(EnumName(dpi));
        sDpiValue* value = r.values.Find(dpi);
        auto it = doc.find(name);
        if (it == doc.end()) {
            r.errors.push_back(fmt::format("{}: /{} is missing; using the built-in record", source, name));
            continue;
        }
        reader.Record(*it, "/" + name, *value);
    }
    // The reverse check catches misspelt class names, which the loop above would never look up.
    for (const auto& [key, unused] : doc.items())
        if (!EnumParse<eDPI>(key)) r.errors.push_back(fmt::format("{}: /{} is not a screen class; ignored", source, key));
    return r;
}

DpiLayoutResult LoadDpiLayout(const std::filesystem::path& file, const engine::OrderedMap<eDPI, sDpiValue>& defaults) {
    std::error_code ec;
    // Having no file is a normal case, so it goes to info and leaves errors empty. The error_code
    // overload does not throw on a failed lookup; that also counts as no file.
    if (!std::filesystem::exists(file, ec)) {
        DpiLayoutResult r{defaults, {}, {}};
        r.info = fmt::format("{}: no layout file; using the built-in layout", file.string());
        return r;
    }
    const auto size = std::filesystem::file_size(file, ec);
    // Binary mode leaves line endings alone, so the byte position in a parse error matches the
    // file on disk.
    std::ifstream in(file, std::ios::binary);
    if (ec || size > kMaxLayoutBytes || !in) {
        DpiLayoutResult r{defaults, {}, {}};
        r.errors.push_back(fmt::format("{}: cannot read the layout file; using the built-in layout", file.string()));
        return r;
    }
    std::ostringstream text;
    text << in.rdbuf();
    return ParseDpiLayout(text.str(), file.string(), defaults);
}

}  // namespace sudsy
