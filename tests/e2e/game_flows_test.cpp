// The flows a player takes through the whole game, each run by the real executable on its real
// content, headless with a fixed seed, driven by an input script that clicks the real buttons by
// their node paths. Each row checks what the player is left with (the summary's stage, score and
// play count, which buttons were there to be clicked, the language's log line) and what was saved
// (the slots in prefs.sqlite3), then starts the game again on the same data and checks that it
// loads exactly that.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "e2e/RunSudsy.h"

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

const std::string kStart = "CanvasMain/Middle/Start";
const std::string kTutorialClose = "UI/UIStation/PopupTutorial/Panel/Close";
const std::string kPause = "CanvasMain/Play/Pause";
const std::string kResume = "UI/UIStation/PopupPause/Panel/Resume";
const std::string kHome = "UI/UIStation/PopupPause/Panel/Home";
const std::string kTryAgain = "UI/UIStation/PopupPause/Panel/TryAgain";
const std::string kReviveNo = "UI/UIStation/PopupRevive/Panel/No";
const std::string kResultClose = "UI/UIStation/PopupReward/Panel/Buttons/Close";
const std::string kPlayAgain = "UI/UIStation/PopupReward/Panel/Buttons/PlayAgain";
const std::string kQuit = "UI/UIStation/PopupQuit/QuitGroup/Quit";
const std::string kStay = "UI/UIStation/PopupQuit/QuitGroup/Stay";

struct Ev {
    double t;
    json action;  // {"click": path} or {"back": true} ...
};
Ev Click(double t, const std::string& path) { return {t, {{"click", path}}}; }
Ev Back(double t) { return {t, {{"back", true}}}; }

// Start a play and close its tutorial once its button works.
std::vector<Ev> StartAPlay() { return {Click(3, kStart), Click(7, kTutorialClose)}; }
// Let the soap run out, then take the revive popup's "no" and `then` on the result, tried every
// few seconds because the loss comes when the strikes decide.
std::vector<Ev> LoseAndTake(const std::string& then, double from = 30, double to = 150) {
    std::vector<Ev> evs;
    for (double t = from; t < to; t += 4) {
        evs.push_back(Click(t, kReviveNo));
        evs.push_back(Click(t + 2, then));
    }
    return evs;
}
std::vector<Ev> operator+(std::vector<Ev> a, const std::vector<Ev>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// What one run left behind.
struct Outcome {
    int status = -1;
    json summary;
    std::string log;           // the --log file
    std::map<std::string, std::string> prefs;  // key -> value as text
    std::vector<Ev> script;

    // Clicks sent to `path`, and how many found no active node there.
    int Sent(const std::string& path) const {
        int n = 0;
        for (const auto& e : script) n += e.action.value("click", "") == path ? 1 : 0;
        return n;
    }
    int Missed(const std::string& path) const {
        const std::string needle = "EventSystem: no active node '" + path + "' to click";
        int n = 0;
        for (size_t at = log.find(needle); at != std::string::npos; at = log.find(needle, at + 1)) ++n;
        return n;
    }
    int Landed(const std::string& path) const { return Sent(path) - Missed(path); }
    bool Logged(const std::string& text) const { return log.find(text) != std::string::npos; }
    json Slot(const std::string& key) const {
        auto it = prefs.find(key);
        return it == prefs.end() ? json() : json::parse(it->second, nullptr, false);
    }
    // The newer of the two slots' records (both hold the same after a clean save).
    json Record() const {
        const json a = Slot("GameSave1"), b = Slot("GameSave2");
        if (!a.is_object()) return b;
        if (!b.is_object()) return a;
        return a.value("CloseAppTime", "") >= b.value("CloseAppTime", "") ? a : b;
    }
    int64_t Progress(const std::string& way) const { return Record()["GetWayProgress"].value(way, int64_t{0}); }
};

std::map<std::string, std::string> ReadPrefs(const fs::path& file) {
    std::map<std::string, std::string> out;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return out;
    }
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT key, CAST(value AS TEXT) FROM prefs", -1, &st, nullptr) == SQLITE_OK)
        while (sqlite3_step(st) == SQLITE_ROW) {
            const auto* k = sqlite3_column_text(st, 0);
            const auto* v = sqlite3_column_text(st, 1);
            out[k ? reinterpret_cast<const char*>(k) : ""] = v ? reinterpret_cast<const char*>(v) : "";
        }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

// One headless run on `data`, with the system locale `env` (assignments such as LANG=ja_JP.UTF-8;
// every locale variable not named is unset so the tester's own never leaks in).
Outcome RunFlow(const fs::path& work, const fs::path& data, const std::vector<Ev>& script, double seconds,
            const std::string& env, std::vector<std::string> extra = {}) {
    Outcome o;
    o.script = script;
    json list = json::array();
    for (const auto& e : script) {
        json ev = e.action;
        ev["t"] = e.t;
        list.push_back(ev);
    }
    std::ofstream(work / "flow.json") << list.dump();
    std::vector<std::string> args = {"--headless", "--seed", "7",      "--seconds",          std::to_string(seconds),
                                     "--script",   "flow.json", "--log", (work / "log.txt").string(), "--data-dir",
                                     data.string()};
    args.insert(args.end(), extra.begin(), extra.end());
    const std::string cmd = "unset LANG LANGUAGE LC_ALL LC_MESSAGES; export " + (env.empty() ? "LANG=C" : env) + "; " +
                            e2e::SudsyCommand(args, work);
    const auto r = e2e::Collect(std::system(cmd.c_str()), work);
    o.status = r.status;
    o.summary = json::parse(r.out, nullptr, false);
    o.log = e2e::Slurp(work / "log.txt");
    o.prefs = ReadPrefs(data / "prefs.sqlite3");
    return o;
}

struct Flow {
    const char* name;
    std::vector<Ev> script;
    double seconds;
    const char* stage;  // at the end, or nullptr for any
    int plays;          // stored play count at the end, or -1 for any
    std::function<void(const Outcome&)> check;
    std::string env = "LANG=en_US.UTF-8";
    std::vector<std::string> extra = {};
    const char* needs = nullptr;  // a content file the flow cannot run without
};

// The quit leaves before the run's time is up.
bool EndedEarly(const Outcome& o, double seconds) { return o.summary.value("frames", 0) < int(seconds * 60) - 1; }

void Language(const Outcome& o, const std::string& name) {
    EXPECT_TRUE(o.Logged("LanguageNow: " + name)) << o.log.substr(0, 400);
    EXPECT_EQ(o.prefs.count("NowLanguage") ? o.prefs.at("NowLanguage") : "", name);
}

const std::vector<Flow>& Flows() {
    static const std::vector<Flow> flows = {
        {"BootToTheMainScreen", {}, 5, "MainUI", 0,
         [](const Outcome& o) {
             Language(o, "EN");
             EXPECT_TRUE(o.Logged("TopBanner Ad Loaded")) << "the banner";
             EXPECT_TRUE(o.Record().is_object()) << "the quit at the end saves";
         }},
        {"PlayLoseDeclineTheReviveAndCloseTheResult", StartAPlay() + LoseAndTake(kResultClose), 160, "MainUI", 1,
         [](const Outcome& o) {
             EXPECT_EQ(o.Landed(kStart), 1);
             EXPECT_EQ(o.Landed(kTutorialClose), 1);
             EXPECT_EQ(o.Landed(kReviveNo), 1);
             EXPECT_EQ(o.Landed(kResultClose), 1);
             const json cats = o.Record()["CatSaveData"];
             ASSERT_TRUE(cats.is_object() && !cats.empty()) << o.Record().dump();
             for (const auto& [id, cat] : cats.items()) {
                 EXPECT_TRUE(cat.value("Unlocked", false)) << id;
                 EXPECT_TRUE(o.Logged("AdCat " + id + ", True")) << "the earned cat " << id;
             }
             EXPECT_EQ(o.Progress("MaxScore"), o.summary.value("score", -1));
         }},
        {"PlayAgainFromTheResultCountsThePlayBeforeTheTutorialCloses", StartAPlay() + LoseAndTake(kPlayAgain), 160,
         "Tutorial", 2,
         [](const Outcome& o) {
             EXPECT_EQ(o.Landed(kPlayAgain), 1);
             EXPECT_EQ(o.Landed(kTutorialClose), 1) << "the second tutorial is still open";
         }},
        {"PauseHoldsThePlayUntilResumed", StartAPlay() + std::vector<Ev>{Click(10, kPause), Click(13.5, kResume)}, 16,
         "GamePlay", 1,
         [](const Outcome& o) {
             EXPECT_EQ(o.Landed(kPause), 1);
             EXPECT_EQ(o.Landed(kResume), 1) << "the pause popup stays until resumed";
             // The game's clock stood still through the 3.5 s of the pause (and the tutorial's).
             EXPECT_GT(o.summary.value("realSeconds", 0.0) - o.summary.value("gameSeconds", 0.0), 3.4) << o.summary.dump();
         }},
        {"PauseThenBackToMain", StartAPlay() + std::vector<Ev>{Click(10, kPause), Click(12, kHome)}, 14, "MainUI", 1,
         [](const Outcome& o) {
             EXPECT_EQ(o.Landed(kHome), 1);
             EXPECT_EQ(o.summary.value("score", -1), 0);
         }},
        {"PauseThenTryAgainStartsANewPlay",
         StartAPlay() + std::vector<Ev>{Click(10, kPause), Click(12, kTryAgain), Click(17, kTutorialClose)}, 20,
         "GamePlay", 2, [](const Outcome& o) { EXPECT_EQ(o.Landed(kTutorialClose), 2); }},
        {"BackOnTheMainScreenOffersToQuitAndTheQuitSaves", {Back(4), Click(6, kQuit)}, 20, "MainUI", 0,
         [](const Outcome& o) {
             EXPECT_EQ(o.Landed(kQuit), 1);
             EXPECT_TRUE(EndedEarly(o, 20)) << o.summary.dump();
             EXPECT_TRUE(o.Record().is_object()) << "quit saves";
         }},
        {"BackInThePopupGoesToThatPopupOnly", {Back(4), Back(5), Click(6, kStay), Click(7, kQuit)}, 9, "MainUI", 0,
         [](const Outcome& o) {
             EXPECT_EQ(o.Landed(kStay), 1) << "the quit popup stays open on a second back";
             EXPECT_EQ(o.Missed(kQuit), 1) << "and its stay button closed it";
         }},
        {"BackInThePausePopupLeavesItOpenAndOffersNoQuit",
         StartAPlay() + std::vector<Ev>{Click(10, kPause), Back(11), Click(11.5, kStay), Click(12, kResume)}, 14,
         "GamePlay", 1,
         [](const Outcome& o) {
             EXPECT_EQ(o.Missed(kStay), 1);
             EXPECT_EQ(o.Landed(kResume), 1);
         }},
        {"BackDuringAPlayDoesNothing", StartAPlay() + std::vector<Ev>{Back(10), Click(11, kStay), Click(12, kPause)}, 14,
         "GamePlay", 1,
         [](const Outcome& o) {
             EXPECT_EQ(o.Missed(kStay), 1) << "no quit popup";
             EXPECT_EQ(o.Landed(kPause), 1) << "the play goes on";
         }},
        // A weak bot plays on past the seventh play: the prompt comes and is never answered.
        {"RatePromptAfterTheSeventhPlayNeverRated", {}, 600, nullptr, -1,
         [](const Outcome& o) {
             EXPECT_GE(o.Progress("PlayTimes"), 7);
             EXPECT_FALSE(o.Logged("The popup Rate cannot be shown")) << o.log;
             EXPECT_NE(o.prefs.count("IsRate") ? o.prefs.at("IsRate") : "0", "1");
         },
         "LANG=en_US.UTF-8", {"--autoplay", "0"}, "Assets/AddressableAssets/Prefab/UI/PopupRate.prefab"},
        {"JapaneseFromLang", {}, 3, "MainUI", 0, [](const Outcome& o) { Language(o, "JP"); }, "LANG=ja_JP.UTF-8"},
        {"TraditionalChineseFromLang", {}, 3, "MainUI", 0, [](const Outcome& o) { Language(o, "ZH_TW"); },
         "LANG=zh_TW.UTF-8"},
        {"SimplifiedChineseFromLcAll", {}, 3, "MainUI", 0, [](const Outcome& o) { Language(o, "ZH_CH"); },
         "LANG=ja_JP.UTF-8 LC_ALL=zh_CN.UTF-8"},
        {"TheCLocaleOverLangGivesEnglish", {}, 3, "MainUI", 0, [](const Outcome& o) { Language(o, "EN"); },
         "LANG=ja_JP.UTF-8 LC_ALL=C"},
        {"EnglishFromLang", {}, 3, "MainUI", 0, [](const Outcome& o) { Language(o, "EN"); }, "LANG=en_GB.UTF-8"},
        {"GermanGivesEnglish", {}, 3, "MainUI", 0, [](const Outcome& o) { Language(o, "EN"); }, "LC_ALL=de_DE.UTF-8"},
        {"LangOptionOverTheSystemLocale", {}, 3, "MainUI", 0, [](const Outcome& o) { Language(o, "JP"); },
         "LANG=zh_CN.UTF-8", {"--lang", "ja"}},
    };
    return flows;
}

void PrintTo(const Flow& f, std::ostream* os) { *os << f.name; }

class GameFlow : public testing::TestWithParam<Flow> {};

TEST_P(GameFlow, EndsWhereThePlayerLeftItAndARestartLoadsWhatWasSaved) {
    const Flow& f = GetParam();
    if (f.needs && !fs::exists(fs::path(SUDSY_BINARY_DIR) / "content" / f.needs))
        GTEST_SKIP() << f.needs << " is not in the game yet";
    e2e::TempDir dir(std::string("flow_") + f.name);
    const fs::path data = dir.path / "data";
    const Outcome o = RunFlow(dir.path, data, f.script, f.seconds, f.env, f.extra);
    ASSERT_EQ(o.status, 0) << o.log.substr(0, 2000);
    ASSERT_TRUE(o.summary.is_object()) << o.log.substr(0, 2000);
    EXPECT_EQ(o.summary["errors"], 0) << o.log;
    if (f.stage) {
        EXPECT_EQ(o.summary["stage"], f.stage) << o.summary.dump();
    }
    if (f.plays >= 0) {
        EXPECT_EQ(o.summary["plays"], f.plays);
    }
    EXPECT_EQ(o.Progress("PlayTimes"), o.summary.value("plays", -1)) << o.Record().dump();
    f.check(o);

    // Start again on what was saved: the record read back is the one written, and the slots
    // written at this run's end hold the same cats, progress and language.
    const bool keepsLang = !f.extra.empty() && f.extra[0] == "--lang";  // the bot does not come back
    const Outcome again = RunFlow(dir.path, data, {}, 2, f.env, keepsLang ? f.extra : std::vector<std::string>{});
    ASSERT_EQ(again.status, 0);
    EXPECT_EQ(again.summary["errors"], 0) << again.log;
    EXPECT_EQ(again.summary["plays"], o.summary["plays"]);
    EXPECT_FALSE(again.Logged("cannot be read")) << again.log;
    EXPECT_EQ(again.Record()["CatSaveData"], o.Record()["CatSaveData"]);
    EXPECT_EQ(again.Record()["GetWayProgress"], o.Record()["GetWayProgress"]);
    EXPECT_EQ(again.prefs.count("NowLanguage") ? again.prefs.at("NowLanguage") : "",
              o.prefs.count("NowLanguage") ? o.prefs.at("NowLanguage") : "");
}

INSTANTIATE_TEST_SUITE_P(Flows, GameFlow, testing::ValuesIn(Flows()),
                         [](const testing::TestParamInfo<Flow>& i) { return std::string(i.param.name); });

}  // namespace
