// The flows a player takes through the whole game, each run on its real content, headless with a
// fixed seed, driven by an input script that clicks the real buttons by their node paths. Most
// rows run the real executable; the rows that read the screen run the same game in this process,
// so that they can read what a node shows at the moment the player presses a button and when a
// popup or an ad card came up. Each row checks what the player is left with (the summary's stage,
// score and play count, which buttons were there to be clicked, the language's log line, the texts
// shown) and what was saved (the slots and settings in prefs.sqlite3), then starts the executable
// again on the same data and checks that it loads exactly that.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/FrameServices.h"
#include "app/GameRun.h"
#include "e2e/RunSudsy.h"
#include "engine/assets/AssetStore.h"
#include "engine/core/Engine.h"
#include "engine/core/InputScriptPlayer.h"
#include "engine/core/Node.h"
#include "engine/device/Device.h"
#include "engine/platform/HeadlessPlatform.h"
#include "engine/platform/InputScript.h"
#include "engine/render/RasterCache.h"
#include "engine/services/AdNetwork.h"
#include "engine/render/Sprite.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/GameSystem.h"
#include "game/data/PlayerDataSystem.h"
#include "game/data/PlayerPrefsSystem.h"
#include "game/stage/StageManager.h"
#include "game/ui/DpiSystem.h"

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
const std::string kReviveAd = "UI/UIStation/PopupRevive/Panel/Revive";
const std::string kRevivePopup = "UI/UIStation/PopupRevive";
const std::string kRewardedClose = "AdNetwork/Rewarded/Close";
const std::string kResultClose = "UI/UIStation/PopupReward/Panel/Buttons/Close";
const std::string kPlayAgain = "UI/UIStation/PopupReward/Panel/Buttons/PlayAgain";
const std::string kQuit = "UI/UIStation/PopupQuit/QuitGroup/Quit";
const std::string kStay = "UI/UIStation/PopupQuit/QuitGroup/Stay";
const std::string kOption = "CanvasMain/Bottom/Option";
const std::string kOptionClose = "UI/UIStation/PopupOption/Panel/Close";
const std::string kMusicSwitch = "UI/UIStation/PopupOption/Panel/Music/Switch";
const std::string kSoundSwitch = "UI/UIStation/PopupOption/Panel/Sound/Switch";
const std::string kCollection = "CanvasMain/Bottom/Item";
const std::string kCollectionClose = "UI/UIStation/PopupItem/Panel/Close";
const std::string kBest = "UI/UIStation/PopupItem/Panel/Best/Score";
const std::string kRatePopup = "UI/UIStation/PopupRate";
const std::string kRateLater = "UI/UIStation/PopupRate/Group/Later";
const std::string kRateUs = "UI/UIStation/PopupRate/Group/Rate";
const std::string kResult = "UI/UIStation/PopupReward";
const std::string kResultScore = "UI/UIStation/PopupReward/Panel/Score";
const std::string kResultCatName = "UI/UIStation/PopupReward/Panel/CatName";
const std::string kResultCatInfo = "UI/UIStation/PopupReward/Panel/CatInfo";
const std::string kResultNewTip = "UI/UIStation/PopupReward/Panel/NewTip";
const std::string kPausePopup = "UI/UIStation/PopupPause";
const std::string kInterstitial = "AdNetwork/Interstitial";
const std::string kInterstitialClose = "AdNetwork/Interstitial/Close";

struct Ev {
    double t;
    json action;  // {"click": path} or {"back": true} ...
};
Ev Click(double t, const std::string& path) { return {t, {{"click", path}}}; }
Ev Back(double t) { return {t, {{"back", true}}}; }
// The space bar, which a desktop player presses for a finger on the bath (not a script event:
// the in-process runner presses it).
Ev Space(double t) { return {t, {{"space", true}}}; }
std::vector<Ev> Spaces(double from, double to) {
    std::vector<Ev> evs;
    for (double t = from; t < to; t += 0.2) evs.push_back(Space(t));
    return evs;
}
// Presses on the bath every 0.1 s from `from` to `to`: most land while the hand is up and cost
// the cat soap, so a play ends in seconds instead of minutes.
std::vector<Ev> Splash(double from, double to) {
    std::vector<Ev> evs;
    for (double t = from; t < to; t += 0.1) {
        evs.push_back({t, {{"press", true}, {"x", 540}, {"y", 1300}}});
        evs.push_back({t + 0.05, {{"release", true}, {"x", 540}, {"y", 1300}}});
    }
    return evs;
}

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

// One quick play in a window of 40 s from `t0` on the main screen: start, close the tutorial,
// splash until the soap is gone, decline the revive, answer the rate prompt with `rate` should
// it come, then close the result (or an ad card over it) back to the main screen.
std::vector<Ev> QuickPlay(double t0, const std::string& rate = kRateLater) {
    std::vector<Ev> evs = {Click(t0, kStart), Click(t0 + 4, kTutorialClose)};
    evs = evs + Splash(t0 + 5, t0 + 17);
    for (double t = t0 + 14; t < t0 + 36; t += 2) {
        evs.push_back(Click(t, kReviveNo));
        evs.push_back(Click(t + 0.5, rate));
        evs.push_back(Click(t + 1, kResultClose));
    }
    for (double t = t0 + 36; t < t0 + 40; t += 1) evs.push_back(Click(t, kInterstitialClose));
    return evs;
}

// What a node showed when the player pressed a button: read at the first click on `on` that
// found its node, just before the click; or, for `on` = "@T", at the end of the first frame whose
// real time reaches T seconds.
struct Look {
    std::string on;    // the button pressed, or "@T"
    std::string path;  // the node read
    bool active = true;
    // Expected text (an image's sprite name for a node without text), or "" for any; {score},
    // {best}, {catName} and {catInfo} stand for the play's score, the stored best score, and the
    // name and words of the cat that score earns, in the run's language, read from the content's
    // own tables.
    std::string text = "";
};
struct Seen {
    bool found = false, active = false;
    std::string text, expected;
    std::string stage;  // and the play at that moment
    int64_t score = -1, blood = -1;
};

// What one run left behind.
struct Outcome {
    int status = -1;
    json summary;
    std::string log;           // the --log file
    std::map<std::string, std::string> prefs;  // key -> value as text
    std::vector<Ev> script;
    // In-process runs only: what each look saw, the game times at which each watched node came
    // into view, and the game times at which clicks landed.
    std::map<std::string, Seen> seen;  // by "on > path"
    std::map<std::string, std::vector<double>> shownAt, landedAt;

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
    std::string Pref(const std::string& key) const { return prefs.count(key) ? prefs.at(key) : ""; }
    size_t Shown(const std::string& path) const { return shownAt.count(path) ? shownAt.at(path).size() : 0; }
    const std::vector<double>& LandedAt(const std::string& path) const {
        static const std::vector<double> none;
        return landedAt.count(path) ? landedAt.at(path) : none;
    }
};

// The pictures drawn from SVG, kept for every run of this table (in the build tree, never the
// user's cache): a cold start draws them all, which is most of its time under the sanitizers.
const fs::path& SharedCacheHome() {
    static const fs::path home = fs::path(SUDSY_BINARY_DIR) / "test-cache" / "flows";
    return home;
}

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
                            e2e::SudsyCommand(args, work, SharedCacheHome());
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
    // The rows below run in this process (`here`), in the language `lang` (EN, JP, ZH_TW, ZH_CH).
    bool here = false;
    std::string lang = "EN";
    std::vector<Look> looks = {};
    std::vector<std::string> watch = {};  // nodes whose coming into view is recorded
    int64_t seededPlays = 0;              // the play count saved before the run
    bool seededRated = false;             // and whether the player had rated the game
    json ads = nullptr;                   // how the ad network behaves (--ads-config)
    // After the restart of the executable, one more start in this process that plays
    // `againScript` and looks at what the loaded data shows; {best} is the best score the first
    // run saved.
    std::vector<Ev> againScript = {};
    std::vector<Look> againLooks = {};
};

const fs::path kContent = fs::path(SUDSY_BINARY_DIR) / "content";

std::string LocaleOf(const std::string& lang) {
    static const std::map<std::string, std::string> locales = {
        {"EN", "en"}, {"JP", "ja"}, {"ZH_TW", "zh-TW"}, {"ZH_CH", "zh-CN"}};
    return locales.at(lang);
}

json ReadJson(const fs::path& file) { return json::parse(e2e::Slurp(file), nullptr, false); }

// The cat a score earns and its texts, from the content's tables: the last cat in table order
// whose condition the score reaches.
std::string EarnedCatText(int64_t score, const std::string& field, const std::string& lang) {
    static const json cats = ReadJson(kContent / "Assets/AddressableAssets/Table/CatTable.json");
    static const json texts = ReadJson(kContent / "Assets/AddressableAssets/Table/LocalizationTable.json");
    std::string key;
    for (const auto& [id, cat] : cats.items())
        if (score >= cat.value("GetCondition", int64_t{0})) key = cat.value(field, "");
    if (key.empty()) return "<no cat>";
    std::string text = texts[key].value(lang, "<no text " + key + ">");
    for (size_t at; (at = text.find("[r]")) != std::string::npos;) text.replace(at, 3, "\n");  // a line break
    return text;
}

// The save a player arrives with, written by the game's own writer.
void SeedSave(const fs::path& data, int64_t plays, bool rated) {
    if (plays == 0 && !rated) return;
    engine::Engine engine({1});
    engine.Service<engine::Device>().SetDataFolder(data);
    sudsy::app::InstallPersistentServices(engine);
    auto& player = sudsy::PlayerDataSystem::Instance();
    player.Init();
    player.AddProgress(sudsy::eGetWay::PlayTimes, plays);
    if (rated) sudsy::PlayerPrefsSystem::SetIsRate(true);
    ASSERT_TRUE(player.Save());
}

// A headless run set up as the executable sets it up, in this process, reading the screen as it
// goes. Its summary has the executable's fields but the trace.
Outcome RunHere(const fs::path& work, const fs::path& data, const Flow& f) {
    using namespace sudsy;
    Outcome o;
    o.script = f.script;
    json list = json::array();
    std::vector<double> spaceAt;
    for (const auto& e : f.script) {
        if (e.action.contains("space")) {
            spaceAt.push_back(e.t);
            continue;
        }
        json ev = e.action;
        ev["t"] = e.t;
        list.push_back(ev);
    }
    engine::InputScriptResult script = engine::ParseInputScript(list.dump(), "flow");
    EXPECT_EQ(script.error, "");
    {
        engine::Engine engine({7});
        auto* log = new engine::CaptureSink();
        engine.log().AddSink(std::unique_ptr<engine::LogSink>(log));
        const fs::path cacheBefore = engine::RasterCacheFolder();
        engine::SetRasterCacheFolder(SharedCacheHome() / "sudsy" / "atlas");
        auto& device = engine.Service<engine::Device>();
        device.SetDataFolder(data);
        device.SetLocaleOverride(LocaleOf(f.lang));
        engine.Service<engine::AssetStore>().SetContentRoot(kContent);
        fs::path adsConfig;
        if (!f.ads.is_null()) std::ofstream(adsConfig = work / "ads.json") << f.ads.dump();
        engine::AdNetworkOf(engine).ConfigureFromFiles(engine::AdsMode::Test, kContent / "Settings" / "Ads.json",
                                                       adsConfig);
        DpiSystem::LoadLayout(kContent / "Settings" / "Layout.json");
        app::InstallPersistentServices(engine);
        auto platform = std::make_unique<engine::HeadlessPlatform>();
        engine::HeadlessPlatform& headless = *platform;
        engine.SetPlatform(std::move(platform));
        app::InstallFrameServices(engine);
        app::StartGame(engine);

        auto& events = engine.Service<engine::EventSystem>();
        auto shows = [&](const std::string& path) {
            engine::Node* node = events.FindByPath(path);
            return node && node->ActiveInHierarchy();
        };
        auto look = [&](const Look& l) {
            Seen s;
            engine::Node* node = events.FindByPath(l.path);
            s.found = node != nullptr;
            s.active = node && node->ActiveInHierarchy();
            if (auto* text = node ? node->GetComponent<engine::Text>() : nullptr) s.text = text->GetText();
            else if (auto* image = node ? node->GetComponent<engine::Image>() : nullptr)
                s.text = image->GetSprite() ? image->GetSprite()->name : "<no sprite>";
            s.expected = l.text;
            const int64_t score = GameSystem::HasInstance() ? GameSystem::StageMgr().Scoring().Score() : -1;
            const app::GameSummary game = app::SummariseGame();
            s.stage = game.stage;
            s.score = game.score;
            s.blood = game.blood;
            const auto put = [&](const std::string& token, const std::string& value) {
                for (size_t at; (at = s.expected.find(token)) != std::string::npos;) s.expected.replace(at, token.size(), value);
            };
            put("{score}", std::to_string(score));
            put("{best}", std::to_string(PlayerDataSystem::Instance().GetWayProgress(eGetWay::MaxScore)));
            put("{catName}", EarnedCatText(score, "CatLocalName", f.lang));
            put("{catInfo}", EarnedCatText(score, "CatLocalInfo", f.lang));
            return s;
        };
        engine::InputScriptPlayer player(engine, headless, std::move(script.script), [&](const std::string& path) {
            if (shows(path)) {
                for (const Look& l : f.looks)
                    if (l.on == path && !o.seen.count(l.on + " > " + l.path)) o.seen[l.on + " > " + l.path] = look(l);
            }
            const bool landed = events.ClickNode(path);
            if (landed) o.landedAt[path].push_back(engine.time().GameTime());
            return landed;
        });
        std::map<std::string, bool> inView;
        app::QuitWatch quit(engine);
        const int64_t frames = std::llround(f.seconds * 60);
        size_t nextSpace = 0;
        bool spaceDown = false;
        for (int64_t k = 0; k < frames && !quit.ShouldStop(); ++k) {
            // A key goes down in the first frame whose end, (k + 1) / 60 s, reaches its time, and
            // up in the next.
            if (spaceDown) headless.Inject({engine::PlatformEvent::Type::KeyUp, {}, 0, engine::Key::Space});
            spaceDown = nextSpace < spaceAt.size() && spaceAt[nextSpace] <= (k + 1) / 60.0 + 1e-9;
            if (spaceDown) {
                ++nextSpace;
                headless.Inject({engine::PlatformEvent::Type::KeyDown, {}, 0, engine::Key::Space});
            }
            engine.RunFrame();
            for (const Look& l : f.looks)
                if (l.on[0] == '@' && std::stod(l.on.substr(1)) <= engine.time().RealTime() + 1e-9 &&
                    !o.seen.count(l.on + " > " + l.path))
                    o.seen[l.on + " > " + l.path] = look(l);
            for (const std::string& path : f.watch) {
                const bool now = shows(path);
                if (now && !inView[path]) o.shownAt[path].push_back(engine.time().GameTime());
                inView[path] = now;
            }
        }
        quit.Finish();
        const app::GameSummary game = app::SummariseGame();
        o.summary = {{"frames", engine.time().FrameCount() + 1}, {"gameSeconds", engine.time().GameTime()},
                     {"realSeconds", engine.time().RealTime()}, {"errors", engine.log().ErrorCount()},
                     {"warnings", engine.log().WarningCount()}, {"stage", game.stage}, {"score", game.score},
                     {"blood", game.blood}, {"plays", game.plays}};
        for (const auto& l : log->lines) o.log += std::to_string(l.frame) + " " + l.text + "\n";
        o.status = 0;
        engine::SetRasterCacheFolder(cacheBefore);
    }
    o.prefs = ReadPrefs(data / "prefs.sqlite3");
    return o;
}

// The quit leaves before the run's time is up.
bool EndedEarly(const Outcome& o, double seconds) { return o.summary.value("frames", 0) < int(seconds * 60) - 1; }

void Language(const Outcome& o, const std::string& name) {
    EXPECT_TRUE(o.Logged("LanguageNow: " + name)) << o.log.substr(0, 400);
    EXPECT_EQ(o.prefs.count("NowLanguage") ? o.prefs.at("NowLanguage") : "", name);
}

// A quick play to its result, read in `lang`.
Flow ResultIn(const char* name, const char* lang) {
    return {.name = name, .script = QuickPlay(3), .seconds = 42, .stage = "MainUI", .plays = 1,
            .check = [](const Outcome&) {}, .here = true, .lang = lang,
            .looks = {{kResultClose, kResultScore, true, "{score}"}, {kResultClose, kResultCatName, true, "{catName}"},
                      {kResultClose, kResultCatInfo, true, "{catInfo}"}}};
}

const std::vector<Flow>& Flows() {
    static const std::vector<Flow> flows = {
        {"BootToTheMainScreen", {}, 5, "MainUI", 0,
         [](const Outcome& o) {
             Language(o, "EN");
             EXPECT_TRUE(o.Logged("TopBanner Ad Loaded")) << "the banner";
             EXPECT_TRUE(o.Record().is_object()) << "the quit at the end saves";
         }},
        // What the player sees of the start: the loading screen with the logo of the language, then
        // the main screen with the banner over it and the loading screen gone.
        {.name = "BootShowsTheLogoOfTheLanguageThenTheMainScreenAndTheBanner", .script = {}, .seconds = 5,
         .stage = "MainUI", .plays = 0, .check = [](const Outcome& o) { Language(o, "JP"); }, .here = true,
         .lang = "JP",
         .looks = {{"@0.1", "SceneLoader/Logo_JP", true}, {"@0.1", "SceneLoader/Logo_EN", false},
                   {"@0.1", "SceneLoader/Logo_CH", false}, {"@4", "SceneLoader", false},
                   {"@4", kStart, true}, {"@4", "AdBanner/Strip", true}, {"@4", kPause, false}}},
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
        {.name = "OptionsSwitchesAndTheBackKeyInThem",
         .script = {Click(3, kOption), Click(5, kMusicSwitch), Click(6, kSoundSwitch), Back(7), Click(7.5, kStay),
                    Click(8, kOptionClose)},
         .seconds = 10, .stage = "MainUI", .plays = 0,
         .check = [](const Outcome& o) {
             EXPECT_EQ(o.Landed(kSoundSwitch), 1);
             EXPECT_EQ(o.Missed(kStay), 1) << "the back key went to the options popup only";
             EXPECT_EQ(o.Landed(kOptionClose), 1) << "and left it open";
             EXPECT_EQ(o.Pref("IsMuteBGM"), "1");
             EXPECT_EQ(o.Pref("IsMuteSound"), "1");
         },
         .againScript = {Click(3, kOption), Click(5, kOptionClose)},
         .againLooks = {{kOptionClose, kMusicSwitch, true, "Switch_MusicOff"},
                        {kOptionClose, kSoundSwitch, true, "Switch_SoundOff"}}},
        // Under the pause popup the bath is out of reach: the space bar, a desktop player's finger,
        // costs the frozen cat no soap however often it is pressed (it used to drain the soap to
        // nothing and lose the play on resuming). After the resume the same presses count again.
        {.name = "TheSpaceBarUnderThePausePopupLeavesTheSoapAlone",
         .script = StartAPlay() + std::vector<Ev>{Click(10, kPause)} + Spaces(11, 23) +
                   std::vector<Ev>{Click(24, kResume)} + Spaces(25, 40),
         .seconds = 42, .stage = nullptr, .plays = 1,
         .check = [](const Outcome& o) {
             const Seen& paused = o.seen.at(kPause + " > " + kPause);
             const Seen& resumed = o.seen.at(kResume + " > " + kPausePopup);
             EXPECT_GT(paused.blood, 0);
             EXPECT_EQ(resumed.blood, paused.blood);
             EXPECT_EQ(resumed.stage, "GamePlay");
             EXPECT_LE(o.summary.value("blood", 1), 0) << "the presses after the resume";
         },
         .here = true, .looks = {{kPause, kPause}, {kResume, kPausePopup}}},
        // A loss, the rewarded ad watched to its end, the play going on with its score and full soap,
        // and the second loss straight to the result.
        // The play starts after the first 50 s, so an interstitial would be due at its result, but
        // the watched ad put the cooldown back to its full length.
        {.name = "ARewardedAdRevivesThePlayAndTheSecondLossEndsIt",
         .script = [] {
             std::vector<Ev> evs = std::vector<Ev>{Click(45, kStart), Click(49, kTutorialClose)} + Splash(50, 102);
             for (double t = 56; t < 102; t += 4) {
                 evs.push_back(Click(t, kReviveAd));
                 evs.push_back(Click(t + 2.5, kRewardedClose));
                 evs.push_back(Click(t + 3.5, kResultClose));
             }
             return evs;
         }(),
         .seconds = 104, .stage = "MainUI", .plays = 1,
         .check = [](const Outcome& o) {
             EXPECT_EQ(o.Shown(kRevivePopup), 1u) << "one offer a play";
             ASSERT_EQ(o.LandedAt(kRewardedClose).size(), 1u);
             EXPECT_GE(o.LandedAt(kRewardedClose)[0], 50.0);
             EXPECT_EQ(o.Shown(kInterstitial), 0u) << "the reward restarted the cooldown";
             EXPECT_EQ(o.Landed(kReviveAd), 1);
             EXPECT_TRUE(o.Logged("Rewarded Ad Closed: IsRewarded = True")) << o.log;
             const Seen& lost = o.seen.at(kReviveAd + " > " + kRevivePopup);
             const Seen& closed = o.seen.at(kResultClose + " > " + kResultScore);
             EXPECT_GE(closed.score, lost.score) << "the score kept";
             // Declined, the result would follow at once; revived, a second play and its loss
             // (4 s of the hand's ending alone) come first.
             ASSERT_EQ(o.LandedAt(kResultClose).size(), 1u);
             EXPECT_GT(o.LandedAt(kResultClose)[0] - o.LandedAt(kReviveAd)[0], 5.0);
             EXPECT_LE(closed.blood, 0);
             EXPECT_EQ(o.Progress("MaxScore"), closed.score);
             EXPECT_EQ(o.Shown(kResult), 1u);
         },
         .here = true,
         .looks = {{kReviveAd, kRevivePopup}, {kResultClose, kResultScore, true, "{score}"}},
         .watch = {kRevivePopup, kResult, kInterstitial},
         .ads = {{"rewarded", {{"fillRate", 1.0}, {"latency", 0.5}, {"countdown", 1}}},
                 {"interstitial", {{"fillRate", 1.0}, {"latency", 0.5}, {"countdown", 1}}}}},
        // The result in the player's language: the score, the cat it earns with its words, the
        // new-cat marker; then the collection shows that score as the best.
        {.name = "TheResultAndTheBestScoreInJapanese",
         .script = QuickPlay(3) + std::vector<Ev>{Click(44, kCollection), Click(46, kCollectionClose)},
         .seconds = 48, .stage = "MainUI", .plays = 1,
         .check = [](const Outcome& o) {
             EXPECT_EQ(o.Progress("MaxScore"), o.seen.at(kResultClose + " > " + kResultScore).score);
             EXPECT_EQ(o.Landed(kCollectionClose), 1);
         },
         .here = true, .lang = "JP",
         .looks = {{kResultClose, kResultScore, true, "{score}"}, {kResultClose, kResultCatName, true, "{catName}"},
                   {kResultClose, kResultCatInfo, true, "{catInfo}"}, {kResultClose, kResultNewTip, true},
                   {kCollectionClose, kBest, true, "{best}"}},
         .againScript = {Click(3, kCollection), Click(5, kCollectionClose)},
         .againLooks = {{kCollectionClose, kBest, true, "{best}"}}},
        ResultIn("TheResultInTraditionalChinese", "ZH_TW"),
        ResultIn("TheResultInSimplifiedChinese", "ZH_CH"),
        ResultIn("TheResultInEnglish", "EN"),
        // The rate prompt follows the stored play count: of the 6th, 7th and 8th play only the 7th.
        {.name = "RatePromptAtTheSeventhPlayOnly", .script = QuickPlay(3) + QuickPlay(43) + QuickPlay(83),
         .seconds = 124, .stage = "MainUI", .plays = 8,
         .check = [](const Outcome& o) {
             ASSERT_EQ(o.Shown(kRatePopup), 1u);
             ASSERT_EQ(o.LandedAt(kResultClose).size(), 3u);
             EXPECT_GT(o.shownAt.at(kRatePopup)[0], o.LandedAt(kResultClose)[0]);
             EXPECT_LT(o.shownAt.at(kRatePopup)[0], o.LandedAt(kResultClose)[1]);
             EXPECT_EQ(o.Landed(kRateLater), 1);
             EXPECT_NE(o.Pref("IsRate"), "1");
         },
         .here = true, .watch = {kRatePopup}, .seededPlays = 5},
        {.name = "RatePromptAtTheTwentiethPlay", .script = QuickPlay(3), .seconds = 42, .stage = "MainUI", .plays = 20,
         .check = [](const Outcome& o) { EXPECT_EQ(o.Shown(kRatePopup), 1u); EXPECT_EQ(o.Landed(kRateLater), 1); },
         .here = true, .watch = {kRatePopup}, .seededPlays = 19},
        // Rating at the 35th play is stored, and a player who has rated is never asked again.
        {.name = "RatingAtTheThirtyFifthPlayIsStored", .script = QuickPlay(3, kRateUs), .seconds = 42,
         .stage = "MainUI", .plays = 35,
         .check = [](const Outcome& o) {
             EXPECT_EQ(o.Shown(kRatePopup), 1u);
             EXPECT_EQ(o.Landed(kRateUs), 1);
             EXPECT_TRUE(o.Logged("OpenURL (recorded): market://details?id=")) << o.log;
             EXPECT_EQ(o.Pref("IsRate"), "1");
         },
         .here = true, .watch = {kRatePopup}, .seededPlays = 34},
        {.name = "ARatedPlayerIsNotAskedAtTheTwentiethPlay", .script = QuickPlay(3), .seconds = 42, .stage = "MainUI",
         .plays = 20, .check = [](const Outcome& o) { EXPECT_EQ(o.Shown(kRatePopup), 0u); },
         .here = true, .watch = {kRatePopup}, .seededPlays = 19, .seededRated = true},
        // Interstitials come only when a result is left, and only 50 s of game time after the start
        // and after the one before.
        {.name = "InterstitialsWaitForTheirCooldown",
         .script = QuickPlay(3) + QuickPlay(43) + QuickPlay(83) + QuickPlay(123), .seconds = 164, .stage = "MainUI",
         .plays = 4,
         .check = [](const Outcome& o) {
             const auto& closes = o.LandedAt(kResultClose);
             ASSERT_EQ(closes.size(), 4u);
             ASSERT_EQ(o.Shown(kInterstitial), 2u);
             const auto& shows = o.shownAt.at(kInterstitial);
             double last = 0;  // the cooldown runs from the start
             size_t next = 0;
             for (double close : closes) {
                 const bool due = close >= last + 50;
                 SCOPED_TRACE("result closed at game time " + std::to_string(close));
                 if (!due) {
                     EXPECT_TRUE(next == shows.size() || shows[next] > close + 5);
                     continue;
                 }
                 ASSERT_LT(next, shows.size());
                 EXPECT_NEAR(shows[next], close, 2.0);
                 last = close;
                 ++next;
             }
             EXPECT_EQ(next, shows.size());
             EXPECT_EQ(o.Landed(kInterstitialClose), 2);
         },
         .here = true, .watch = {kInterstitial},
         .ads = {{"interstitial", {{"fillRate", 1.0}, {"latency", 0.5}, {"countdown", 1}}}}},
    };
    return flows;
}

void PrintTo(const Flow& f, std::ostream* os) { *os << f.name; }

void CheckLooks(const std::vector<Look>& looks, const Outcome& o) {
    for (const Look& l : looks) {
        const std::string key = l.on + " > " + l.path;
        ASSERT_TRUE(o.seen.count(key)) << key << ": never pressed";
        const Seen& s = o.seen.at(key);
        EXPECT_TRUE(s.found || !l.active) << key;
        EXPECT_EQ(s.active, l.active) << key;
        if (!l.text.empty()) {
            EXPECT_EQ(s.text, s.expected) << key;
        }
    }
}

class GameFlow : public testing::TestWithParam<Flow> {};

TEST_P(GameFlow, EndsWhereThePlayerLeftItAndARestartLoadsWhatWasSaved) {
    const Flow& f = GetParam();
    if (f.needs && !fs::exists(fs::path(SUDSY_BINARY_DIR) / "content" / f.needs))
        GTEST_SKIP() << f.needs << " is not in the game yet";
    e2e::TempDir dir(std::string("flow_") + f.name);
    const fs::path data = dir.path / "data";
    SeedSave(data, f.seededPlays, f.seededRated);
    ASSERT_FALSE(HasFatalFailure());
    const Outcome o = f.here ? RunHere(dir.path, data, f) : RunFlow(dir.path, data, f.script, f.seconds, f.env, f.extra);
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
    CheckLooks(f.looks, o);
    f.check(o);

    // Start again on what was saved: the record read back is the one written, and the slots
    // written at this run's end hold the same cats, progress, language and settings.
    const bool keepsLang = !f.extra.empty() && f.extra[0] == "--lang";  // the bot does not come back
    const std::vector<std::string> lang = f.here ? std::vector<std::string>{"--lang", LocaleOf(f.lang)}
                                          : keepsLang ? f.extra
                                                      : std::vector<std::string>{};
    const Outcome again = RunFlow(dir.path, data, {}, 2, f.env, lang);
    ASSERT_EQ(again.status, 0);
    EXPECT_EQ(again.summary["errors"], 0) << again.log;
    EXPECT_EQ(again.summary["plays"], o.summary["plays"]);
    EXPECT_FALSE(again.Logged("cannot be read")) << again.log;
    EXPECT_EQ(again.Record()["CatSaveData"], o.Record()["CatSaveData"]);
    EXPECT_EQ(again.Record()["GetWayProgress"], o.Record()["GetWayProgress"]);
    for (const char* setting : {"NowLanguage", "IsMuteBGM", "IsMuteSound", "IsRate"})
        EXPECT_EQ(again.Pref(setting), o.Pref(setting)) << setting;

    if (f.againLooks.empty()) return;
    Flow next{.name = f.name, .script = f.againScript, .seconds = 2, .stage = nullptr, .plays = -1,
              .check = {}, .here = true, .lang = f.lang, .looks = f.againLooks};
    for (const Ev& e : next.script) next.seconds = std::max(next.seconds, e.t + 1);
    for (Look& l : next.looks)
        for (size_t at; (at = l.text.find("{best}")) != std::string::npos;)
            l.text.replace(at, 6, std::to_string(o.Progress("MaxScore")));
    const Outcome shown = RunHere(dir.path, data, next);
    EXPECT_EQ(shown.summary["errors"], 0) << shown.log;
    SCOPED_TRACE("after the restart");
    CheckLooks(next.looks, shown);
}

INSTANTIATE_TEST_SUITE_P(Flows, GameFlow, testing::ValuesIn(Flows()),
                         [](const testing::TestParamInfo<Flow>& i) { return std::string(i.param.name); });

}  // namespace
