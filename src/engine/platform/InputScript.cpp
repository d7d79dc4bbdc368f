/*
 * Turns JSON text into a list of input events in order of time, or into a single error message.
 * LoadInputScript checks a file's size, reads it whole and passes the text to ParseInputScript,
 * which runs ReadEvent on each element of the list. ReadEvent and its helpers throw an EventError
 * holding only the complaint; ParseInputScript catches it and puts the source and the event's
 * index in front. The first bad event empties the list, so a failed result carries no events.
 */
#include "engine/platform/InputScript.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/base/Quote.h"

namespace engine {

namespace {

using json = nlohmann::json;
using Kind = ScriptEvent::Kind;

// Scripts are written by hand or by tools; a few megabytes is already far beyond any real one.
constexpr size_t kMaxScriptBytes = 16u << 20;

// The keys of which an event has exactly one.
constexpr std::string_view kActions[] = {"press", "release", "click", "back", "app", "network"};

bool IsAction(const std::string& key) {
    return std::find(std::begin(kActions), std::end(kActions), key) != std::end(kActions);
}

struct EventError {
    std::string text;
};

// The key must be present, since at() throws otherwise; ReadEvent checks that first. With
// nonNegative, -1 is refused for "t", while "x" and "y" may be negative.
double ReadNumber(const json& object, const char* key, bool nonNegative) {
    const json& v = object.at(key);
    if (!v.is_number()) throw EventError{fmt::format("\"{}\" must be a number, not {}", key, v.dump())};
    const double d = v.get<double>();
    if (!std::isfinite(d) || (nonNegative && d < 0))
        throw EventError{fmt::format("\"{}\" must be a number{}, not {}", key, nonNegative ? " >= 0" : "", v.dump())};
    return d;
}

// Comparing with a JSON true also refuses 1 and the string "true", because values of those types
// never equal a boolean.
void RequireTrue(const json& v, const char* key) {
    if (v != json(true)) throw EventError{fmt::format("\"{}\" must be true, not {}", key, v.dump())};
}

// Finds the one action key first, since which other keys and values are allowed depends on it.
ScriptEvent ReadEvent(const json& e) {
    if (!e.is_object()) throw EventError{fmt::format("an event must be an object such as {{\"t\": 1, \"press\": true}}, not {}", e.dump())};
    std::string action;
    for (const auto& [key, value] : e.items()) {
        if (key == "t" || key == "x" || key == "y") continue;
        if (!IsAction(key)) throw EventError{fmt::format("unknown key \"{}\"", key)};
        // The library walks an object's keys in sorted order, so an event with "press" and then
        // "click" is reported as having both "click" and "press".
        if (!action.empty()) throw EventError{fmt::format("has both \"{}\" and \"{}\"; one action per event", action, key)};
        action = key;
    }
    if (!e.contains("t")) throw EventError{"has no \"t\" (seconds since the start)"};
    if (action.empty()) throw EventError{"has no action (press, release, click, back, app or network)"};

    ScriptEvent ev;
    ev.t = ReadNumber(e, "t", true);
    const json& v = e.at(action);
    const bool pointer = action == "press" || action == "release";
    if ((e.contains("x") || e.contains("y")) && !pointer)
        throw EventError{fmt::format("\"x\" and \"y\" belong to press and release, not to \"{}\"", action)};
    // Once this has passed, testing for "x" alone below is enough to know that "y" is there too.
    if (e.contains("x") != e.contains("y")) throw EventError{"give both \"x\" and \"y\" or neither"};
    if (e.contains("x")) ev.position = Vec2(static_cast<float>(ReadNumber(e, "x", false)),
                                            static_cast<float>(ReadNumber(e, "y", false)));

    if (action == "press") {
        if (!v.is_boolean()) throw EventError{fmt::format("\"press\" must be true or false, not {}", v.dump())};
        // A false "press" is another way to write a release.
        ev.kind = v.get<bool>() ? Kind::Press : Kind::Release;
    } else if (action == "release") {
        RequireTrue(v, "release");
        ev.kind = Kind::Release;
    } else if (action == "back") {
        RequireTrue(v, "back");
        ev.kind = Kind::Back;
    } else if (action == "click") {
        // The type is tested first because get<std::string>() throws on any other type, which
        // would lose this clearer message.
        if (!v.is_string() || v.get<std::string>().empty())
            throw EventError{fmt::format("\"click\" must be a node path such as \"Canvas/Button\", not {}", v.dump())};
        ev.kind = Kind::Click;
        ev.path = v.get<std::string>();
    } else if (action == "app") {
        static const std::pair<const char*, Kind> names[] = {
            {"pause", Kind::Pause}, {"resume", Kind::Resume}, {"focus", Kind::Focus},
            {"unfocus", Kind::Unfocus}, {"quit", Kind::Quit}};
        // A value that is not a string matches no name, so it ends in the same error as an unknown
        // word.
        const auto* found = std::find_if(std::begin(names), std::end(names),
                                         [&](const auto& n) { return v.is_string() && v.get<std::string>() == n.first; });
        if (found == std::end(names))
            throw EventError{fmt::format("\"app\" must be pause, resume, focus, unfocus or quit, not {}", v.dump())};
        ev.kind = found->second;
    } else {  // network
        // The order matters: an entry's index is the number stored in the event, so "lan" gives 2.
        static const char* const names[] = {"none", "carrier", "lan"};
        const auto* found = std::find_if(std::begin(names), std::end(names),
                                         [&](const char* n) { return v.is_string() && v.get<std::string>() == n; });
        if (found == std::end(names))
            throw EventError{fmt::format("\"network\" must be none, carrier or lan, not {}", v.dump())};
        ev.kind = Kind::Network;
        ev.network = static_cast<int>(found - std::begin(names));
    }
    return ev;
}

}  // namespace

InputScriptResult ParseInputScript(std::string_view text, std::string_view source) {
    InputScriptResult result;
    json doc;
    try {
        doc = json::parse(text);
    } catch (const json::parse_error& e) {
        // parse_error derives from json::exception, so its handler must come first; it also knows
        // the byte position.
        result.error = fmt::format("{}: not valid JSON at byte {}", source, e.byte);
        return result;
    } catch (const json::exception& e) {
        // Such as a number too large for a double; the text after the library's tag says which.
        std::string_view what = e.what();
        // Cuts a prefix such as "[json.exception.out_of_range.406] " and keeps the words after it.
        if (const size_t tag = what.find("] "); tag != std::string_view::npos) what.remove_prefix(tag + 2);
        result.error = fmt::format("{}: not valid JSON: {}", source, what);
        return result;
    }
    if (!doc.is_array()) {
        result.error = fmt::format("{}: a script is a JSON list of events, such as [{{\"t\": 1, \"press\": true}}]", source);
        return result;
    }
    // An empty list is a valid script: no events and no error.
    result.script.events.reserve(doc.size());
    for (size_t i = 0; i < doc.size(); ++i) {
        try {
            result.script.events.push_back(ReadEvent(doc[i]));
        } catch (const EventError& e) {
            result.error = fmt::format("{}: event {}: {}", source, i, e.text);
            result.script.events.clear();
            return result;
        } catch (const json::exception& e) {
            result.error = fmt::format("{}: event {}: {}", source, i, e.what());
            result.script.events.clear();
            return result;
        }
    }
    // Sorted only after every event is read, so the index in an error is the event's place in the
    // file. Times 1, 0.5, 1 become 0.5 and then the two 1s in their written order.
    std::stable_sort(result.script.events.begin(), result.script.events.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.t < b.t; });
    return result;
}

InputScriptResult LoadInputScript(const std::filesystem::path& file) {
    InputScriptResult result;
    const std::string shown = Shortened(file.string());
    std::error_code ec;
    // The error_code form turns a missing file into an error result instead of an exception.
    const auto size = std::filesystem::file_size(file, ec);
    if (ec) {
        result.error = fmt::format("{}: cannot read the script: {}", shown, ec.message());
        return result;
    }
    // Checked before reading, so an oversized file is never loaded into memory; exactly 16777216
    // bytes still passes.
    if (size > kMaxScriptBytes) {
        result.error = fmt::format("{}: the script is {} bytes; more than {} is not a script", shown, size,
                                   kMaxScriptBytes);
        return result;
    }
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    // A file that could not be opened has its fail bit set without end of file, and is caught
    // here. An empty file gets through and is then refused by the JSON parser.
    if (!in && !in.eof()) {
        result.error = fmt::format("{}: cannot read the script", shown);
        return result;
    }
    return ParseInputScript(text.str(), shown);
}

}  // namespace engine
