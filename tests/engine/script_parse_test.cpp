// Input script parsing: every good form, and bad forms that name the source and the event.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/platform/InputScript.h"
#include "support/CaseName.h"

using namespace engine;
using Kind = ScriptEvent::Kind;

namespace {

// Runs script text through ParseInputScript and checks the two parts of its result, an error
// string and a list of events. Good text must give an empty error and typed events sorted by time,
// while bad text must give one exact message and an empty list. The name passed beside the text is
// what each message starts with, so parsing can be tested without a file. The last two tests go
// through LoadInputScript, which takes a path and names that path when it can't be read.
TEST(ScriptParse, EveryActionForm) {
    const auto r = ParseInputScript(R"([
        {"t": 0, "press": true},
        {"t": 0.5, "press": true, "x": 10, "y": 20.5},
        {"t": 1, "press": false},
        {"t": 1.5, "release": true, "x": -3, "y": 4},
        {"t": 2, "click": "Canvas/Button"},
        {"t": 3, "back": true},
        {"t": 4, "app": "pause"},
        {"t": 4, "app": "resume"},
        {"t": 4, "app": "focus"},
        {"t": 4, "app": "unfocus"},
        {"t": 5, "network": "none"},
        {"t": 5, "network": "carrier"},
        {"t": 5, "network": "lan"},
        {"t": 6, "app": "quit"}
    ])", "s.json");
    ASSERT_EQ(r.error, "");
    const auto& ev = r.script.events;
    // The count must stop the test when it is wrong, because the loop below indexes kinds by the
    // size of ev and later lines read as far as ev[12].
    ASSERT_EQ(ev.size(), 14u);
    // The kind comes from the key and its value together: {"press": false} gives Release, just as
    // {"release": true} does. Each "app" word has a kind of its own, while the three "network"
    // words share one kind and differ in a number.
    const Kind kinds[] = {Kind::Press, Kind::Press,  Kind::Release, Kind::Release, Kind::Click,
                          Kind::Back,  Kind::Pause,  Kind::Resume,  Kind::Focus,   Kind::Unfocus,
                          Kind::Network, Kind::Network, Kind::Network, Kind::Quit};
    for (size_t i = 0; i < ev.size(); ++i) EXPECT_EQ(ev[i].kind, kinds[i]) << "event " << i;
    // A press without "x" and "y" is valid and carries no position, which differs from a position
    // of (0, 0).
    EXPECT_FALSE(ev[0].position.has_value());
    // Dereferencing an empty optional is undefined, so this has to hold before the next line reads
    // the position.
    ASSERT_TRUE(ev[1].position.has_value());
    EXPECT_EQ(*ev[1].position, Vec2(10, 20.5f));
    EXPECT_EQ(*ev[3].position, Vec2(-3, 4));
    EXPECT_EQ(ev[4].path, "Canvas/Button");
    // The words map to numbers: none is 0, carrier is 1 and lan is 2.
    EXPECT_EQ(ev[10].network, 0);
    EXPECT_EQ(ev[11].network, 1);
    EXPECT_EQ(ev[12].network, 2);
    EXPECT_DOUBLE_EQ(ev[1].t, 0.5);
}

TEST(ScriptParse, EventsAreOrderedByTimeAndEqualTimesKeepFileOrder) {
    // Times 2, 1, 2 and 0.5 must come out as 0.5, 1, 2, 2. The two events at 2 are "b" and then
    // "c" in the text, so a sort that isn't stable could give "!acb".
    const auto r = ParseInputScript(R"([
        {"t": 2, "click": "b"}, {"t": 1, "click": "a"}, {"t": 2, "click": "c"}, {"t": 0.5, "back": true}
    ])", "s.json");
    ASSERT_EQ(r.error, "");
    std::string order;
    // A back event has no node path to show its place, so "!" stands for it in the string.
    for (const auto& e : r.script.events) order += e.kind == Kind::Back ? "!" : e.path;
    EXPECT_EQ(order, "!abc");
}

TEST(ScriptParse, EmptyListIsAScriptWithNoEvents) {
    // An empty list has to be told apart from empty text: "[]" is a script, while "" is one of the
    // bad cases below.
    const auto r = ParseInputScript("[]", "s.json");
    EXPECT_EQ(r.error, "");
    EXPECT_TRUE(r.script.events.empty());
}

struct BadCase {
    const char* text;
    const char* expected;  // the whole message
};

class ScriptParseBad : public ::testing::TestWithParam<BadCase> {};

TEST_P(ScriptParseBad, NamesTheFileAndTheEvent) {
    const auto r = ParseInputScript(GetParam().text, "run.json");
    EXPECT_EQ(r.error, GetParam().expected);
    // One bad event discards the whole script. In the case where event 1 is the number 7, event 0
    // is well formed and still must not be returned.
    EXPECT_TRUE(r.script.events.empty());
}

// Byte positions count from 1 and event numbers from 0. The first text has 25 characters and
// breaks off after its comma, so the fault is at byte 26, one past the end; empty text fails at
// byte 1. The name generator drops the first 10 characters of the message, the length of
// "run.json: ", so each case is named by what differs. A new case must keep that prefix, since
// substr throws when the string is shorter than the offset.
INSTANTIATE_TEST_SUITE_P(
    Forms, ScriptParseBad,
    ::testing::Values(
        BadCase{R"([{"t": 1, "press": true},)", "run.json: not valid JSON at byte 26"},
        BadCase{"", "run.json: not valid JSON at byte 1"},
        BadCase{R"([{"t": 1e999, "press": true}])", "run.json: not valid JSON: number overflow parsing '1e999'"},
        BadCase{R"({"t": 1, "press": true})",
                R"(run.json: a script is a JSON list of events, such as [{"t": 1, "press": true}])"},
        BadCase{R"([{"t": 1, "press": true}, 7])",
                R"(run.json: event 1: an event must be an object such as {"t": 1, "press": true}, not 7)"},
        BadCase{R"([{"press": true}])", R"(run.json: event 0: has no "t" (seconds since the start))"},
        BadCase{R"([{"t": 1}])", "run.json: event 0: has no action (press, release, click, back, app or network)"},
        BadCase{R"([{"t": -1, "press": true}])", R"(run.json: event 0: "t" must be a number >= 0, not -1)"},
        BadCase{R"([{"t": "1", "press": true}])", R"(run.json: event 0: "t" must be a number, not "1")"},
        BadCase{R"([{"t": 1, "back": true}, {"t": 2, "press": 1}])",
                R"(run.json: event 1: "press" must be true or false, not 1)"},
        BadCase{R"([{"t": 1, "release": false}])", R"(run.json: event 0: "release" must be true, not false)"},
        BadCase{R"([{"t": 1, "back": "yes"}])", R"(run.json: event 0: "back" must be true, not "yes")"},
        BadCase{R"([{"t": 1, "click": ""}])",
                R"(run.json: event 0: "click" must be a node path such as "Canvas/Button", not "")"},
        BadCase{R"([{"t": 1, "app": "sleep"}])",
                R"(run.json: event 0: "app" must be pause, resume, focus, unfocus or quit, not "sleep")"},
        BadCase{R"([{"t": 1, "network": 2}])",
                R"(run.json: event 0: "network" must be none, carrier or lan, not 2)"},
        BadCase{R"([{"t": 1, "press": true, "click": "a"}])",
                R"(run.json: event 0: has both "click" and "press"; one action per event)"},
        BadCase{R"([{"t": 1, "tap": true}])", R"(run.json: event 0: unknown key "tap")"},
        BadCase{R"([{"t": 1, "press": true, "x": 3}])", R"(run.json: event 0: give both "x" and "y" or neither)"},
        BadCase{R"([{"t": 1, "press": true, "x": 3, "y": null}])", R"(run.json: event 0: "y" must be a number, not null)"},
        BadCase{R"([{"t": 1, "back": true, "x": 3, "y": 4}])",
                R"(run.json: event 0: "x" and "y" belong to press and release, not to "back")"}),
    [](const auto& info) { return testsupport::CaseName(info.index, std::string_view(info.param.expected).substr(10)); });

TEST(ScriptLoad, MissingFileIsNamed) {
    const auto r = LoadInputScript("/nonexistent/dir/run.json");
    // rfind with position 0 can match at the start alone, so this is a "starts with" test.
    // Whatever follows the prefix is left open and printed on failure.
    EXPECT_EQ(r.error.rfind("/nonexistent/dir/run.json: cannot read the script", 0), 0u) << r.error;
}

TEST(ScriptLoad, ReadsAFile) {
    // The process id keeps test processes running at the same time from writing to each other's
    // file.
    const auto path = std::filesystem::temp_directory_path() / ("sudsy_script_load_" + std::to_string(::getpid()) + ".json");
    // The stream is a temporary, so it is flushed and closed at the end of this statement. With a
    // named stream still open, the load below could find an empty file.
    std::ofstream(path) << R"([{"t": 0.25, "back": true}])";
    const auto r = LoadInputScript(path);
    // Removal comes before the assertions, because a failed ASSERT returns from the test and would
    // leave the file behind.
    std::filesystem::remove(path);
    ASSERT_EQ(r.error, "");
    ASSERT_EQ(r.script.events.size(), 1u);
    EXPECT_EQ(r.script.events[0].kind, Kind::Back);
}

}  // namespace
