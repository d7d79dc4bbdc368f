// The JSON form of the saved record. The only translation unit that reads or writes it.
#include <fmt/format.h>

#include <limits>
#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "game/data/PlayerData.h"

namespace sudsy {

namespace {

using Json = nlohmann::ordered_json;

// Names the path and the JSON type found but not the value, as in "Score": expected an integer,
// found string. The exception ends the whole parse, so one bad field rejects the record and the
// loader turns to the other slot.
[[noreturn]] void Fail(std::string_view where, std::string_view expected, const Json& found) {
    throw SaveRecordError(fmt::format("\"{}\": expected {}, found {}", where, expected, found.type_name()));
}

// A member that is absent or null leaves the field as the new record has it.
const Json* Member(const Json& object, std::string_view name) {
    auto it = object.find(name);
    // The pointer leads into the parsed document and is valid only while that document lives
    // unchanged.
    return it == object.end() || it->is_null() ? nullptr : &*it;
}

int64_t ReadInt(const Json& v, std::string_view where, int64_t min, int64_t max) {
    // Floating-point numbers are refused even when whole, such as 5.0. The parser also turns
    // integers too large for 64 bits into floating point, so they fail here.
    if (!v.is_number_integer()) Fail(where, "an integer", v);
    // The parser keeps non-negative numbers as unsigned. Comparing those as uint64_t stops
    // 9223372036854775808 from wrapping to a negative value and passing. That branch does not test
    // min, which holds as long as callers pass a min of zero or less.
    if (v.is_number_unsigned() ? v.get<uint64_t>() > uint64_t(max) : (v.get<int64_t>() < min || v.get<int64_t>() > max))
        Fail(where, fmt::format("an integer from {} to {}", min, max), v);
    return v.get<int64_t>();
}

bool ReadBool(const Json& v, std::string_view where) {
    if (!v.is_boolean()) Fail(where, "true or false", v);
    return v.get<bool>();
}

std::string ReadText(const Json& v, std::string_view where) {
    if (!v.is_string()) Fail(where, "a string", v);
    return v.get<std::string>();
}

void ReadCats(const Json& cats, PlayerData& data) {
    if (!cats.is_object()) Fail("CatSaveData", "an object", cats);
    for (const auto& [key, entry] : cats.items()) {
        const std::string where = "CatSaveData/" + key;
        if (!entry.is_object()) Fail(where, "an object", entry);
        const Json* id = Member(entry, "ID");
        const Json* unlocked = Member(entry, "Unlocked");
        const Json* isNew = Member(entry, "IsNew");
        // An entry without an ID takes its key as the ID, and one without Unlocked is locked.
        CatSaveData cat(id ? ReadText(*id, where + "/ID") : key, unlocked && ReadBool(*unlocked, where + "/Unlocked"));
        // Set after construction, so a stored value overrides what the constructor chose and a
        // missing one leaves that choice alone.
        if (isNew) cat.IsNew = ReadBool(*isNew, where + "/IsNew");
        data.CatSaveData.Set(key, std::move(cat));
    }
}

void ReadProgress(const Json& progress, PlayerData& data) {
    if (!progress.is_object()) Fail("GetWayProgress", "an object", progress);
    for (const auto& [name, value] : progress.items()) {
        std::optional<eGetWay> way = EnumParse<eGetWay>(name);
        // Also accepts a counter keyed by the enum's number. At most nine digits pass, and
        // 999999999 fits an int, so stoi cannot overflow; a number that is no member stays
        // unknown.
        if (!way && !name.empty() && name.find_first_not_of("0123456789") == std::string::npos && name.size() < 10) {
            const auto number = static_cast<eGetWay>(std::stoi(name));
            if (EnumDefined(number)) way = number;
        }
        // The value is checked before an unknown name is skipped, so a counter that is no integer
        // rejects the record whatever its name.
        const int64_t counter = ReadInt(value, "GetWayProgress/" + name, std::numeric_limits<int64_t>::min(),
                                        std::numeric_limits<int64_t>::max());
        if (!way) {
            engine::LogWarning(fmt::format("Saved record: unknown progress \"{}\" ignored", name));
            // A skipped counter is not kept in the record, so the next save no longer contains it.
            continue;
        }
        data.GetWayProgress.Set(*way, counter);
    }
}

}  // namespace

// Builds the text that FromJson reads back. Maps start as explicit objects, so an empty one is
// written as {} and not as null.
std::string PlayerData::ToJson() const {
    Json cats = Json::object();
    for (const auto& [key, cat] : CatSaveData) {
        Json entry = Json::object();
        entry["ID"] = cat.ID;
        entry["Unlocked"] = cat.Unlocked;
        entry["IsNew"] = cat.IsNew;
        cats[key] = std::move(entry);
    }
    Json progress = Json::object();
    for (const auto& [way, counter] : GetWayProgress) progress[EnumToString(way)] = counter;

    Json record = Json::object();
    record["AppVersion"] = AppVersion;
    record["CloseAppTime"] = CloseAppTime.ToIso8601();
    record["Score"] = Score;
    record["CatSaveData"] = std::move(cats);
    record["GetWayProgress"] = std::move(progress);
    // Writes one line without indentation. Invalid UTF-8 is replaced by U+FFFD; the default
    // handler would throw, and the save path does not catch that.
    return record.dump(-1, ' ', false, Json::error_handler_t::replace);
}

PlayerData PlayerData::FromJson(std::string_view text) {
    Json document;
    try {
        document = Json::parse(text.begin(), text.end());
    } catch (const Json::exception& e) {
        // TryParse catches only SaveRecordError, so the library's own exception must be converted
        // here or it would escape the load.
        throw SaveRecordError(fmt::format("not JSON: {}", e.what()));
    }
    // Text such as [] or 5 is valid JSON but no record, and the member lookups below need an
    // object.
    if (!document.is_object()) Fail("record", "an object", document);

    // Begins as a new record, so missing members keep its defaults. Being local, it is dropped
    // whole when a later member throws.
    PlayerData data;
    if (const Json* v = Member(document, "AppVersion")) data.AppVersion = ReadText(*v, "AppVersion");
    if (const Json* v = Member(document, "CloseAppTime")) {
        const std::string when = ReadText(*v, "CloseAppTime");
        std::optional<engine::DateTime> parsed = engine::DateTime::ParseIso8601(when);
        if (!parsed) throw SaveRecordError(fmt::format("\"CloseAppTime\": \"{}\" is no date and time", when));
        data.CloseAppTime = *parsed;
    }
    // The range check comes before the cast, so a score of 3000000000 is refused instead of being
    // cut down to some other number.
    if (const Json* v = Member(document, "Score"))
        data.Score = static_cast<int32_t>(ReadInt(*v, "Score", std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
    if (const Json* v = Member(document, "CatSaveData")) ReadCats(*v, data);
    if (const Json* v = Member(document, "GetWayProgress")) ReadProgress(*v, data);
    return data;
}

}  // namespace sudsy
