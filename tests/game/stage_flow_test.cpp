// The stage flow: every transition as a row (where from, what happens, where to, what the
// outside saw and what was reset), the fail path held by the pause popup, and one Fail per loss.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/stage/StageStates.h"
#include "play_Fixture.h"

using namespace sudsy;

namespace {

// Each To step builds on the one before it and expects a manager that has not been started yet.
// The steps are public because a TEST_F body is a class derived from this one, and it reaches them
// through StageFlowTest& and member pointers, which protected access would forbid.
class StageFlowTest : public playtest::PlayTest {
public:
    void ToMain() { stage->Initialize(valueTable); }
    void ToTutorial() { ToMain(), stage->StartTutorial(); }
    void ToPlay() { ToTutorial(), stage->StartPlaying(); }
    // Takes off exactly what is left, so the blood lands on zero from whatever value it had.
    void LoseAll() { stage->Scoring().MinusBlood(stage->Scoring().Blood()); }
    // The score of 7 is a marker: the later rows look for it in Score() and in "MaxScore(7)". The
    // one second is the delay between zero blood in play and Fail.
    void ToFail() {
        ToPlay();
        stage->Scoring().AddScore(7);
        LoseAll();
        RunFor(1.0);
    }
    void ToWaitRevive() { ToFail(), RunFor(4.0); }
    // Revive comes before ContinuePlay. Together they give the state the table expects: blood back
    // at 100, the score of 7 kept and Revived() true.
    void ToContinue() { ToWaitRevive(), stage->Revive(), stage->ContinuePlay(); }
    void ToWaitReward() { ToWaitRevive(), stage->StartReward(); }
};

// One transition. `from` brings a new flow to the starting state, and null leaves it
// uninitialised; `trigger` is the step under test. The entries of `seen` must be among the
// recorded calls, but their order and further calls are not checked.
struct Row {
    const char* name;
    void (StageFlowTest::*from)();
    std::function<void(StageFlowTest&)> trigger;
    eStageState to;
    std::vector<std::string> seen;  // calls the outside saw during the trigger
    int score, blood;
    bool revived;
};

TEST_F(StageFlowTest, TransitionsAsATable) {
    const std::vector<Row> rows = {
        {"initialised", nullptr, [](StageFlowTest& t) { t.ToMain(); }, eStageState::MainUI,
         {"SetMain(0)", "ShowCanvasMain", "ResetPlayerScore", "BGM(BGM2)", "BGMVolume(1)", "ShowBanner", "LoopMute(1)"}, 0, 100, false},
        {"play button", &StageFlowTest::ToMain, [](StageFlowTest& t) { t.stage->StartTutorial(); }, eStageState::Tutorial,
         {"HideBanner", "SetBackground(Background_Bath,1)", "HideCanvasMain", "PauseUnable(1)", "TubIdle", "Open(Tutorial)",
          "BGMVolume(0)", "AddPlayTimes"}, 0, 100, false},
        {"tutorial closed", &StageFlowTest::ToTutorial, [](StageFlowTest& t) { t.stage->StartPlaying(); }, eStageState::GamePlay,
         {"SetBackground(Background_Bath,1)", "BGMVolume(1)", "BGM(BGM2)", "HideBanner"}, 0, 100, false},
        {"pause asked in play", &StageFlowTest::ToPlay, [](StageFlowTest& t) { t.stage->SetState(eStageState::Pause); },
         eStageState::GamePlay, {}, 0, 100, false},
        {"zero blood in play, 1 s", &StageFlowTest::ToPlay,
         [](StageFlowTest& t) { t.stage->Scoring().AddScore(5), t.LoseAll(), t.RunFor(1.0); }, eStageState::Fail,
         {"PauseUnable(0)", "Sound(CatFail)"}, 5, 0, false},
        {"4 s of Fail, no revive used", &StageFlowTest::ToFail, [](StageFlowTest& t) { t.RunFor(4.0); }, eStageState::WaitRevive,
         {"Open(Revive)", "BGMVolume(0)", "HideBanner"}, 7, 0, false},
        {"revive declined", &StageFlowTest::ToWaitRevive, [](StageFlowTest& t) { t.stage->StartReward(); }, eStageState::WaitReward,
         {"Open(Reward)", "MaxScore(7)", "BGM(Reward)", "RateRule", "ShowBanner"}, 7, 0, false},
        {"revived after the ad", &StageFlowTest::ToWaitRevive,
         [](StageFlowTest& t) { t.stage->Revive(), t.stage->ContinuePlay(); }, eStageState::ContinuePlay,
         {"BGMVolume(1)", "BGM(BGM2)"}, 7, 100, true},
        {"zero blood after a revive: Fail at once", &StageFlowTest::ToContinue, [](StageFlowTest& t) { t.LoseAll(), t.Frames(1); },
         eStageState::Fail, {"PauseUnable(0)"}, 7, 0, true},
        {"4 s of the second Fail", &StageFlowTest::ToContinue, [](StageFlowTest& t) { t.LoseAll(), t.RunFor(4.0); },
         eStageState::WaitReward, {"Open(Reward)", "MaxScore(7)"}, 7, 0, true},
        {"result closed", &StageFlowTest::ToWaitReward, [](StageFlowTest& t) { t.stage->StartMain(); }, eStageState::MainUI,
         {"Interstitial", "SetMain(0)", "ShowCanvasMain"}, 0, 100, false},
        {"play again", &StageFlowTest::ToWaitReward, [](StageFlowTest& t) { t.stage->StartTutorial(); }, eStageState::Tutorial,
         {"Interstitial", "AddPlayTimes", "Open(Tutorial)"}, 0, 100, false},
        {"back to main from pause", &StageFlowTest::ToPlay,
         [](StageFlowTest& t) { t.stage->StartMain(), t.stage->ResetLeftHand(), t.stage->HideHitResult(), t.stage->Clear(),
                                t.stage->CancleRepeatAnimate(); },
         eStageState::MainUI, {"SetMain(0)"}, 0, 100, false},
        {"value outside the table", &StageFlowTest::ToPlay, [](StageFlowTest& t) { t.stage->SetState(static_cast<eStageState>(42)); },
         eStageState::GamePlay, {}, 0, 100, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        StageFlowTest* t = this;
        // A fresh flow for every row: the manager and its outside are made anew.
        auto r = std::make_unique<playtest::RecordingRoot>();
        // The manager takes ownership of the root below, so the fixture keeps a plain pointer to
        // read the calls. It is replaced for each row, because the former root goes away with the
        // former manager.
        root = r.get();
        root->tap = tap;
        // The new manager is built before the assignment destroys the old one, so for a moment
        // both exist beside the same tap area, cat and human.
        stage = std::make_unique<StageManager>(std::move(r));
        stage->SetCat(cat);
        stage->SetHuman(human);
        if (row.from) (t->*row.from)();
        // Drops what the way to the starting state recorded, so that `seen` is matched against the
        // calls of the trigger alone.
        root->calls.clear();
        row.trigger(*t);
        EXPECT_EQ(stage->StateNow(), row.to);
        for (const std::string& call : row.seen) EXPECT_TRUE(root->Has(call)) << call;
        EXPECT_EQ(stage->Scoring().Score(), row.score);
        EXPECT_EQ(stage->Scoring().Blood(), row.blood);
        EXPECT_EQ(stage->Revived(), row.revived);
    }
}

TEST_F(StageFlowTest, ThePlayStateHearsTheTapAreaUntilItsBloodRunsOut) {
    ToPlay();
    tap->Press();
    EXPECT_TRUE(cat->IsTap()) << "a press reaches the cat through the play state";
    tap->Release();
    LoseAll();
    // A single frame, so the press is tried right after the loss and not after the timed move to
    // Fail.
    Frames(1);
    // Clears the cat's flags, so that nothing left over from the first press can be taken for the
    // second.
    cat->ResetCatAllBool();
    tap->Press();
    EXPECT_FALSE(cat->IsTap()) << "after zero blood the press reaches no one";
    EXPECT_TRUE(tap->IsClick()) << "the tap area still records it";
}

TEST_F(StageFlowTest, ZeroBloodUnderThePausePopupGoesOnToFailWhenThePopupCloses) {
    struct Case {
        const char* name;
        bool continued;
        double wait;  // after the popup closes
    };
    // After a first loss in GamePlay, Fail follows one second after the popup closes. In
    // ContinuePlay the wait is 0, and Fail must be there when OnPauseClosed returns, without a
    // frame in between.
    for (const Case c : {Case{"GamePlay: 1 s after closing", false, 1.0}, Case{"ContinuePlay: at once", true, 0.0}}) {
        SCOPED_TRACE(c.name);
        auto r = std::make_unique<playtest::RecordingRoot>();
        root = r.get();
        root->tap = tap;
        stage = std::make_unique<StageManager>(std::move(r));
        stage->SetCat(cat);
        stage->SetHuman(human);
        c.continued ? ToContinue() : ToPlay();
        const eStageState play = stage->StateNow();
        stage->IsPause(true);
        // The manager is told of the pause and the recorded outside reports an open popup; the two
        // are set separately, and both are needed to stage the situation.
        root->pauseOpen = true;
        LoseAll();
        RunFor(5.0);  // held: nothing moves the stage while the popup is open
        EXPECT_EQ(stage->StateNow(), play);
        EXPECT_TRUE(root->Has("PauseUnable(0)"));
        // The outside says closed before the manager hears of it, so a question about the popup
        // asked during OnPauseClosed gets the new answer.
        root->pauseOpen = false;
        stage->OnPauseClosed();
        if (c.wait > 0) {
            // Brackets the delay: at 0.9 s the stage is still in play, and at 1.1 s it must have
            // reached Fail.
            RunFor(c.wait - 0.1);
            EXPECT_EQ(stage->StateNow(), play);
            RunFor(0.2);
        }
        EXPECT_EQ(stage->StateNow(), eStageState::Fail);
        EXPECT_EQ(human->AnimeStateNow(), eHuman::AnimeFail);
        // Closing again later changes nothing.
        stage->OnPauseClosed();
        // Longer than the one-second delay, so a second timer would have fired, yet shorter than
        // the 4 s after which Fail moves on by itself.
        RunFor(1.5);
        EXPECT_EQ(stage->StateNow(), eStageState::Fail);
    }
}

TEST_F(StageFlowTest, ClosingThePausePopupWithBloodLeftKeepsThePlayGoing) {
    ToPlay();
    stage->IsPause(true);
    stage->OnPauseClosed();
    // Twice the delay from zero blood to Fail, so a Fail wrongly started by the closing would
    // show.
    RunFor(2.0);
    EXPECT_EQ(stage->StateNow(), eStageState::GamePlay);
}

TEST_F(StageFlowTest, OneLossGivesOneFailEvenWhenBloodIsToldZeroAgain) {
    ToPlay();
    LoseAll();
    // The blood is already zero here, so this is a second report of the same loss. It must not
    // start another Fail timer or play the sound twice.
    stage->Scoring().MinusBlood(20);  // a super strike already on its way lands on the lost cat
    RunFor(1.0);
    ASSERT_EQ(stage->StateNow(), eStageState::Fail);
    EXPECT_EQ(root->Count("Sound(CatFail)"), 1);
    RunFor(4.0);
    ASSERT_EQ(stage->StateNow(), eStageState::WaitRevive);
    stage->Revive();
    stage->ContinuePlay();
    RunFor(3.0);  // no second Fail timer left to drag the revived play back
    EXPECT_EQ(stage->StateNow(), eStageState::ContinuePlay);
    EXPECT_EQ(root->Count("Open(Revive)"), 1);
}

TEST_F(StageFlowTest, AfterSeveralPlaysOnlyTheCurrentStateHearsTheScore) {
    ToMain();
    // Leaves three finished plays behind. Had their play states kept listening to the score, the
    // loss below would be answered by them as well, and the counts of 1 and 2 would come out
    // higher.
    for (int play = 0; play < 3; ++play) {
        stage->StartTutorial();
        stage->StartPlaying();
        stage->StartMain();
    }
    stage->StartTutorial();
    stage->StartPlaying();
    // The earlier rounds recorded calls of their own, and the counts below are meant for the last
    // loss.
    root->calls.clear();
    LoseAll();
    RunFor(1.0);
    EXPECT_EQ(stage->StateNow(), eStageState::Fail);
    EXPECT_EQ(root->Count("Sound(CatFail)"), 1);
    EXPECT_EQ(root->Count("PauseUnable(0)"), 2) << "one from the play state, one from Fail";
}

TEST_F(StageFlowTest, ClearPutsTheBathBackAndTheWaitsClearItLater) {
    ToWaitRevive();
    // The extra 0.1 s is a margin, so the check does not hang on the exact frame in which the 1.5
    // s are over.
    RunFor(1.6);  // 1.5 s into WaitRevive
    EXPECT_TRUE(root->Has("TubIdle"));
    EXPECT_FALSE(stage->Paused());
    EXPECT_EQ(cat->FirstCat(), eCatName::Cat1_06) << "the calm pose of a lost cat is the fail pose";
    EXPECT_EQ(human->PlayTimesCount(), 0);
}

}  // namespace

namespace {

TEST_F(StageFlowTest, TheManagerLetsGoOfTheSceneWhenEitherGoesFirst) {
    ToPlay();
    // The scene's cat and human go first (a scene unload): the manager forgets them.
    engine::Destroy(&cat->GetNode());
    // From here on the fixture's cat and human pointers must not be used; the test asks the
    // manager instead.
    engine::Destroy(&human->GetNode());
    Frames(1);
    EXPECT_EQ(stage->GetCat(), nullptr);
    EXPECT_EQ(stage->GetHuman(), nullptr);
    tap->Press();  // reaches the play state, which finds no cat to make struggle
    tap->Release();
    stage->Clear();
    // The manager goes while its play state still hears the tap area.
    stage.reset();
    // The tap area outlives the manager. If the play state had not let go of it on destruction,
    // this press would call into a destroyed object.
    tap->Press();
    EXPECT_TRUE(tap->IsClick());
}

}  // namespace
