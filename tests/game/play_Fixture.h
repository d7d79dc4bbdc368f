/*
 * Builds a small play scene whose parts are real except for the stage's outside, which only writes
 * down what it is told. The tuning text is parsed into tables that the human and the cat receive,
 * and the stage manager then takes ownership of the recording root and is given both actors. One
 * frame runs before a test body starts, so the body meets components that have already begun. A
 * test then drives the hand or the cat, lets game time pass and reads the outcome from the stage's
 * scoring or from the recorded calls. The fixture doesn't initialize the stage, so a test that
 * needs the stage tuned must do that itself.
 */
#pragma once
// A bath without the game root: a stage manager whose outside is a recording double, a human
// with an animator whose states carry the game's state names (no clips: each state plays one
// second), a cat, and a tap area. Tables are given as JSON, so each test fixes its own tuning.
#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "engine/anim/AnimationLoader.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "game/data/BubbleScoreTable.h"
#include "game/data/ProbabilityTable.h"
#include "game/data/ValueTable.h"
#include "game/play/Cat.h"
#include "game/play/Human.h"
#include "game/play/TapArea.h"
#include "game/stage/IStageRoot.h"
#include "game/stage/StageManager.h"
#include "support/EngineFixture.h"

namespace playtest {

// Records every call as one line, e.g. "SetMain(0)", "Open(Revive)", "Sound(CatFail)".
class RecordingRoot final : public sudsy::IStageRoot {
public:
    // Entries stay in call order and pile up until a test clears them, so a count covers
    // everything since the last clear, setup included.
    std::vector<std::string> calls;
    bool pauseOpen = false;
    float catDelay = 0.5f;
    // Not owned. It must be set before the stage asks for it, which is why the fixture fills it
    // before building the manager.
    sudsy::TapArea* tap = nullptr;
    // Stays null unless a test supplies a node, as tests that spawn labels under it must.
    engine::Node* gameTrans = nullptr;

    // Compares the whole line, arguments included: after SetMain(true), Count("SetMain(1)") is 1
    // but Count("SetMain") is 0.
    int Count(const std::string& call) const { return static_cast<int>(std::count(calls.begin(), calls.end(), call)); }
    bool Has(const std::string& call) const { return Count(call) > 0; }

    void SetMain(bool a) override { Add(fmt::format("SetMain({})", int(a))); }
    void SetBackground(const std::string& n, bool a) override { Add(fmt::format("SetBackground({},{})", n, int(a))); }
    void ShowCanvasMain() override { Add("ShowCanvasMain"); }
    void HideCanvasMain() override { Add("HideCanvasMain"); }
    void PauseUnable(bool e) override { Add(fmt::format("PauseUnable({})", int(e))); }
    // Questions such as this one answer from a field and leave no entry, so tests can't count
    // them.
    sudsy::TapArea* GetTapArea() override { return tap; }
    float CatDelayTime() override { return catDelay; }
    void PlayTubAnime() override { Add("TubShow"); }
    void RecoverTubAnime() override { Add("TubIdle"); }
    void PlayTapAnime() override { Add("TubTap"); }
    // A whole float is written without a decimal part, so a weight of 1.0f on layer 1 reads
    // "TubWeight(1,1)"; expected strings must match that form.
    void SetTapAnimeLayerWeight(int l, float w) override { Add(fmt::format("TubWeight({},{})", l, w)); }
    void RateRule() override { Add("RateRule"); }
    engine::Node* GameTrans() override { return gameTrans; }
    void ShowReviveParticle() override { Add("ReviveParticle"); }
    // The callback runs before this returns, so whatever it triggers is recorded after the Open
    // entry and no frame has to pass. An empty callback is skipped.
    void OpenPopup(sudsy::eUI kind, std::function<void()> shown) override {
        Add(fmt::format("Open({})", sudsy::EnumName(kind)));
        if (shown) shown();
    }
    bool IsPopupOpen(sudsy::eUI kind) override { return kind == sudsy::eUI::Pause && pauseOpen; }
    void PlayBGM(sudsy::BGMName b) override { Add(fmt::format("BGM({})", sudsy::EnumName(b))); }
    void SetBGMVolume(float v) override { Add(fmt::format("BGMVolume({})", v)); }
    void SetLoopSoundMute(bool m) override { Add(fmt::format("LoopMute({})", int(m))); }
    void PlaySound(sudsy::SoundName s) override { Add(fmt::format("Sound({})", sudsy::EnumName(s))); }
    void ShowBanner() override { Add("ShowBanner"); }
    void HideBanner() override { Add("HideBanner"); }
    void ShowInterstitial() override { Add("Interstitial"); }
    void ResetPlayerScore() override { Add("ResetPlayerScore"); }
    void AddPlayTimes() override { Add("AddPlayTimes"); }
    void SetMaxScoreProgress(int s) override { Add(fmt::format("MaxScore({})", s)); }

private:
    void Add(std::string call) { calls.push_back(std::move(call)); }
};

// A tuning table: fixed draws (equal bounds) unless a test changes fields.
inline std::string ValueJson(const std::map<std::string, std::string>& overrides = {}) {
    // Values are raw JSON text, so a string value carries its own quotes while a number doesn't.
    // An override must follow the same form or the table won't parse.
    std::map<std::string, std::string> f = {
        {"Background_Play", "\"Background_Bath\""}, {"Hit_Normal", "8"}, {"Hit_Super", "12"}, {"Hit_SuperX2", "20"},
        {"Hit_SuperX3", "28"}, {"Hit_Self", "3"}, {"AddScore", "1"}, {"IdleTimeMin", "1.5"}, {"IdleTimeMax", "1.5"},
        {"IdleHitTimeMin", "0.5"}, {"IdleHitTimeMax", "0.5"}, {"IdleHit2TimeMin", "0.25"}, {"IdleHit2TimeMax", "0.25"},
        {"IdleHit3TimeMin", "0.1"}, {"IdleHit3TimeMax", "0.1"}, {"HitTimesMin", "4"}, {"HitTimesMax", "4"},
        {"Hit2TimesMin", "3"}, {"Hit2TimesMax", "3"}, {"Hit3TimesMin", "4"}, {"Hit3TimesMax", "4"},
        {"IdleSuperHitMin", "0.8"}, {"IdleSuperHitMax", "0.8"}, {"IdleSuperHitWithEyeMin", "1.0"},
        {"IdleSuperHitWithEyeMax", "1.0"}};
    // Replaces a field of the same name or adds a new one; the other defaults stay.
    for (const auto& [k, v] : overrides) f[k] = v;
    std::string body;
    // The separator depends on whether anything has been written yet, so the first pair has no
    // comma before it and the last none after it.
    for (const auto& [k, v] : f) body += (body.empty() ? "" : ", ") + ("\"" + k + "\": " + v);
    return "{\"Common\": {" + body + "}}";
}

// States named as the game names them on the three layers; no clips.
inline constexpr const char* kHumanController = R"({
  "parameters": [{"name": "IsEnd"}, {"name": "IsRelease"}, {"name": "IsSuperShow"}, {"name": "IsSuperShowPro"},
                 {"name": "IsSuperHit"}],
  "layers": [
    {"name": "Body", "states": [{"name": "Style1Idle"}, {"name": "Style2Idle"}, {"name": "Style3Idle"},
      {"name": "StyleRelease"}, {"name": "SuperShow"}, {"name": "SuperShowPro"}, {"name": "End"}]},
    {"name": "Hand", "states": [{"name": "HitIdle"}, {"name": "Hit"}, {"name": "Hit_15"}, {"name": "Hit_2"},
      {"name": "HitSuperIdle"}, {"name": "HitSuperIdleWithEye"},
      {"name": "HitSuperShow", "transitions": [{"to": "HitSuper", "conditions": [{"parameter": "IsSuperHit"}]}]},
      {"name": "HitSuperShowWithEye", "transitions": [{"to": "HitSuperWithEye", "conditions": [{"parameter": "IsSuperHit"}]}]},
      {"name": "HitSuper"}, {"name": "HitSuperWithEye"}]},
    {"name": "Face", "states": [{"name": "Emoji_Idle1"}, {"name": "Emoji_Idle2"}, {"name": "EmojiHit_Style1"},
      {"name": "EmojiHit_Style2"}, {"name": "EmojiHit_Style3"}]}]})";

class PlayTest : public testsupport::EngineTest {
public:
    using testsupport::EngineTest::Frames;
    using testsupport::EngineTest::FramesUntil;
    using testsupport::EngineTest::Log;

    explicit PlayTest(const std::string& values = ValueJson(),
                      const std::string& probabilities = R"({"SuperShow": {"Probability": 1}})") {
        // Kept as a member because the human, the cat and a later stage initialization share this
        // one table.
        valueTable = std::make_shared<sudsy::ValueTable>(values);
        auto probs = std::make_shared<sudsy::ProbabilityTable>(probabilities);
        auto bubbles = std::make_shared<sudsy::BubbleScoreTable>(
            R"({"BubbleScore": {"BubbleScore_1": 80, "BubbleScore_2": 60, "BubbleScore_3": 40, "BubbleScore_4": 20}})");

        engine::Node* humanNode = engine::Node::Create("Human");
        animator = &humanNode->AddComponent<engine::Animator>();
        animator->SetController(engine::ParseAnimatorController(kHumanController, "human.controller", {}));
        human = &humanNode->AddComponent<sudsy::Human>();
        human->SetTables(valueTable, probs);

        engine::Node* catNode = engine::Node::Create("Cat");
        cat = &catNode->AddComponent<sudsy::Cat>();
        cat->SetTables(valueTable, bubbles);

        tap = &engine::Node::Create("TapArea")->AddComponent<sudsy::TapArea>();

        auto r = std::make_unique<RecordingRoot>();
        // The raw pointer is taken before the move below hands the root to the manager, so tests
        // can still read the calls. It is valid only as long as the stage lives.
        root = r.get();
        root->tap = tap;
        stage = std::make_unique<sudsy::StageManager>(std::move(r));
        stage->SetCat(cat);
        stage->SetHuman(human);
        Frames(1);  // first frames: the components start, the animator takes its default states
    }
    // Ends the manager and its root while the nodes and the engine base still exist; the root
    // pointer dangles from here on.
    ~PlayTest() override { stage.reset(); }

    double Now() { return E().time().GameTime(); }
    // Runs frames until `seconds` of game time have passed.
    void RunFor(double seconds) {
        // The end is fixed up front and compared with a tiny tolerance, so rounding in the summed
        // frame times can't cost an extra frame. The frame cap turns a stalled clock into a
        // failure: 0.5 seconds allows 35 + 10 = 45 frames.
        const double end = Now() + seconds;
        ASSERT_TRUE(FramesUntil([&] { return Now() >= end - 1e-9; }, static_cast<int>(seconds * 70) + 10));
    }
    // The hand (or another layer) shows `clip` from the next animator update on.
    void Show(sudsy::AnimeClipName clip, int layer) {
        // Play alone isn't enough, because the current state is read from the animator; the frame
        // below lets it take the new state.
        human->Play(clip, layer, 0);
        Frames(1);
    }

    std::shared_ptr<sudsy::ValueTable> valueTable;
    engine::Animator* animator = nullptr;
    sudsy::Human* human = nullptr;
    sudsy::Cat* cat = nullptr;
    sudsy::TapArea* tap = nullptr;
    RecordingRoot* root = nullptr;
    std::unique_ptr<sudsy::StageManager> stage;
};

}  // namespace playtest
