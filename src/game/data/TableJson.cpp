// The JSON reader of every data table. The only translation unit that parses tables, so the
// cost of the JSON library is paid once.
#include <fmt/format.h>

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <unordered_set>

#include "game/data/AnalyticsTable.h"
#include "game/data/BubbleScoreTable.h"
#include "game/data/CatTable.h"
#include "game/data/LocalizationTable.h"
#include "game/data/ProbabilityTable.h"
#include "game/data/ValueTable.h"

namespace sudsy {

namespace {

using Json = nlohmann::ordered_json;

// Fills one record's fields from its JSON object.
class FieldFiller {
public:
    // Holds references only, so the JSON object and the key must outlive the filler; the table
    // constructor passes it as a temporary for one VisitFields call.
    FieldFiller(const Json& object, const std::string& key) : object_(object), key_(key) {}

    // The field's C++ type picks the overload. An absent member leaves the field untouched, but a
    // member that is present as null counts as a value and fails.
    void operator()(std::string_view name, int32_t& field) const {
        if (const Json* v = Member(name)) {
            // A number written 2.0 is refused too, because the library stores it as floating
            // point.
            if (!v->is_number_integer()) Fail(name, "an integer", *v);
            // Non-negative integers are parsed as unsigned, so the two kinds are tested apart.
            // Read as int64_t, 18446744073709551615 would become -1 and pass; as uint64_t it
            // exceeds 2147483647 and fails.
            const bool fits = v->is_number_unsigned()
                                  ? v->get<uint64_t>() <= uint64_t(std::numeric_limits<int32_t>::max())
                                  : v->get<int64_t>() >= std::numeric_limits<int32_t>::min() &&
                                        v->get<int64_t>() <= std::numeric_limits<int32_t>::max();
            if (!fits) Fail(name, "a 32-bit integer", *v);
            field = static_cast<int32_t>(v->get<int64_t>());
        }
    }
    void operator()(std::string_view name, float& field) const {
        if (const Json* v = Member(name)) {
            if (!v->is_number()) Fail(name, "a number", *v);
            const double d = v->get<double>();
            // Tested before the cast, which has no defined result beyond the float range: 1e39 is
            // refused, the limit being about 3.4e38.
            if (std::fabs(d) > double(std::numeric_limits<float>::max())) Fail(name, "a number in float range", *v);
            field = static_cast<float>(d);
        }
    }
    void operator()(std::string_view name, std::string& field) const {
        if (const Json* v = Member(name)) {
            if (!v->is_string()) Fail(name, "a string", *v);
            field = v->get<std::string>();
        }
    }

private:
    const Json* Member(std::string_view name) const {
        auto it = object_.find(name);
        return it == object_.end() ? nullptr : &*it;
    }
    [[noreturn]] void Fail(std::string_view name, std::string_view expected, const Json& found) const {
        throw TableError(fmt::format("record \"{}\", field \"{}\": expected {}, found {}", key_, name, expected,
                                     found.type_name()));
    }

    const Json& object_;
    const std::string& key_;
};

// Parses the whole text, refusing a key that appears twice at the top level (the JSON library
// would silently keep the last one).
Json ParseDocument(std::string_view text) {
    std::string duplicate;
    std::unordered_set<std::string> keys;
    // Repeated keys can be seen only while parsing, since the finished document holds each key
    // once.
    Json::parser_callback_t watch = [&](int depth, Json::parse_event_t event, Json& parsed) {
        // Depth 1 means a key of the outermost object; a field name repeated inside a record is
        // not checked. The first duplicate found is kept for the message.
        if (depth == 1 && event == Json::parse_event_t::key && duplicate.empty()) {
            std::string key = parsed.get<std::string>();
            if (!keys.insert(key).second) duplicate = std::move(key);
        }
        // True keeps the parsed element; false would drop it from the document.
        return true;
    };
    Json document;
    try {
        document = Json::parse(text.begin(), text.end(), watch);
    } catch (const Json::exception& e) {
        throw TableError(fmt::format("not JSON: {}", e.what()));
    }
    if (!document.is_object()) throw TableError(fmt::format("expected an object of records, found {}", document.type_name()));
    if (!duplicate.empty()) throw TableError(fmt::format("record \"{}\" appears twice", duplicate));
    return document;
}

}  // namespace

template <class T>
TableBase<T>::TableBase(std::string_view json) {
    const Json document = ParseDocument(json);
    for (const auto& [key, value] : document.items()) {
        if (!value.is_object())
            throw TableError(fmt::format("record \"{}\": expected an object, found {}", key, value.type_name()));
        T record{};
        // A throw from here leaves the constructor, so no partly filled table comes into being.
        record.VisitFields(FieldFiller(value, key));
        TableData.Insert(key, std::move(record));
    }
}

// The constructor's body is visible only in this file, so each record type needs its line here;
// without it, code that builds such a table from text does not link.
template class TableBase<sValueData>;
template class TableBase<sCatData>;
template class TableBase<sBubbleScoreData>;
template class TableBase<sProbabilityData>;
template class TableBase<sAnalyticsData>;
template class TableBase<LocalizationData>;

}  // namespace sudsy
