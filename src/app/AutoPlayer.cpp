#include "app/AutoPlayer.h"

#include <algorithm>
#include <string_view>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/platform/Platform.h"
#include "engine/services/AdOverlay.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "game/core/GameSystem.h"
#include "game/play/Cat.h"
#include "game/play/Human.h"
#include "game/play/TapArea.h"
#include "game/stage/StageManager.h"
#include "game/ui/UIStation.h"

namespace sudsy::app {

namespace {

// The buttons a player presses, by path.
constexpr const char* kStart = "CanvasMain/Middle/Start";
constexpr const char* kPause = "CanvasMain/Play/Pause";
constexpr const char* kTutorialClose = "UI/UIStation/PopupTutorial/Panel/Close";
constexpr const char* kRevive = "UI/UIStation/PopupRevive/Panel/Revive";
constexpr const char* kNoRevive = "UI/UIStation/PopupRevive/Panel/No";
constexpr const char* kPlayAgain = "UI/UIStation/PopupReward/Panel/Buttons/PlayAgain";
constexpr const char* kHome = "UI/UIStation/PopupReward/Panel/Buttons/Close";
constexpr const char* kResume = "UI/UIStation/PopupPause/Panel/Resume";
constexpr const char* kStay = "UI/UIStation/PopupQuit/QuitGroup/Stay";
constexpr const char* kRateLater = "UI/UIStation/PopupRate/Group/Later";
constexpr const char* kAdRoot = "AdNetwork";
constexpr const char* kRewardedClose = "AdNetwork/Rewarded/Close";
constexpr const char* kRewardedResume = "AdNetwork/Rewarded/Confirm/Resume";
constexpr const char* kInterstitialClose = "AdNetwork/Interstitial/Close";

// A finger of its own, so the bot's taps never mix with a mouse held in a window.
constexpr int kFinger = 1;
constexpr double kFrame = 1.0 / 60.0;
// A button that did not react is pressed again after this long.
constexpr double kRetry = 2.5;
constexpr int64_t kGlanceFrames = 6;
// A button still covered this long after the bot meant to press it is given up for the back key.
constexpr double kStuck = 8.0;

// The hand's pose on the striking layer, as the player reads it.
enum class Hand { None, Resting, Strike, WindUp, WindUpWithEye, Falls, FallsWithEye };

Hand HandOf(std::string_view state) {
    if (state == "Hit" || state == "Hit_15" || state == "Hit_2") return Hand::Strike;
    if (state == "HitSuperShow") return Hand::WindUp;
    if (state == "HitSuperShowWithEye") return Hand::WindUpWithEye;
    if (state == "HitSuper") return Hand::Falls;
    if (state == "HitSuperWithEye") return Hand::FallsWithEye;
    if (state.empty()) return Hand::None;
    return Hand::Resting;
}

bool RaisedHigh(Hand h) { return h == Hand::WindUp || h == Hand::WindUpWithEye; }

enum class Screen { Nothing, Ad, Quit, Pause, Rate, Revive, Reward, Tutorial, OtherPopup, Main, Play };

}  // namespace

struct AutoPlayer::Brain {
    engine::Engine& engine;
    double skill;
    engine::Random rng;
    Tally tally;

    // ---- hands on the input ----
    double pressAt = -1;  // a planned tap, in the bot's real time
    bool fingerDown = false;
    double liftAt = 0;
    engine::Vec2 fingerAt{};
    double keyUpAt = -1;
    const char* clickDue = nullptr;  // clicked right after the next frame's input

    // ---- what the screen shows ----
    Screen screen = Screen::Nothing;
    double actAt = -1;  // when the bot acts on this screen (after reading it)
    bool choice = false;  // the screen's decision, drawn once per visit

    // ---- in a play ----
    Hand hand = Hand::None;
    double handSince = 0;
    enum class Timing { Undecided, InTime, Early, Late };
    Timing nextStrike = Timing::Undecided;  // how the next strike will be met
    bool pressedForThisWindUp = false;
    bool catStruggled = false;
    // The shortest time the big raised hand has been seen to stay up, plain and with the eye;
    // until one has been seen, a guess of the quickest wind-up a player can make out.
    double shortestWindUp[2] = {0.45, 0.45};
    bool windUpSeen[2] = {false, false};
    double pauseAt = -1;

    Brain(engine::Engine& e, double s, uint64_t seed)
        : engine(e), skill(std::clamp(s, 0.0, 1.0)), rng(seed * 0x9E3779B97F4A7C15ull + 0x5AD5B07ull) {}

    engine::EventSystem& Events() { return engine.Service<engine::EventSystem>(); }
    double Now() const { return engine.time().RealTime(); }
    double Uniform(double lo, double hi) { return lo + (hi - lo) * rng.Unit(); }
    bool Chance(double p) { return rng.Unit() < p; }
    // Seeing to pressing: 0.18 to 0.26 s, most often around 0.22 s.
    double Reaction() { return 0.18 + 0.08 * (rng.Unit() + rng.Unit() + rng.Unit()) / 3.0; }

    // ---- reading the screen ----

    // Visible, working and on top at its centre: a click there reaches it.
    bool Ready(const char* path) {
        auto& events = Events();
        engine::Node* node = events.FindByPath(path);
        if (!node) return false;
        if (auto* button = node->GetComponent<engine::Button>(); button && !button->Interactable()) return false;
        engine::Vec2 at;
        if (!events.NodeScreenCenter(*node, at)) return false;
        const engine::EventSystem::Hit hit = events.Raycast(at);
        return hit.node && engine::EventSystem::Receiver(hit.node) == node;
    }

    bool AdShown() {
        engine::Node* ad = Events().FindByPath(kAdRoot);
        return ad && ad->GetComponent<engine::AdCard>();
    }

    Screen Read() {
        if (!GameSystem::HasInstance()) return AdShown() ? Screen::Ad : Screen::Nothing;
        if (UIStation::IsOpen(eUI::Loading) || UIStation::IsOpen(eUI::StartAnimation)) return Screen::Nothing;
        if (UIStation::IsOpen(eUI::Quit)) return Screen::Quit;
        if (UIStation::IsOpen(eUI::Pause)) return Screen::Pause;
        const bool revive = UIStation::IsOpen(eUI::Revive), reward = UIStation::IsOpen(eUI::Reward),
                   tutorial = UIStation::IsOpen(eUI::Tutorial);
        const eStageState stage = GameSystem::StageMgr().StateNow();
        // Ads come between plays, never over one.
        if (!revive && !reward && !tutorial && (stage == eStageState::GamePlay || stage == eStageState::ContinuePlay))
            return Screen::Play;
        if (AdShown()) return Screen::Ad;
        // Popups that open over the result or the main screen come first.
        if (UIStation::IsOpen(eUI::Rate)) return Screen::Rate;
        if (UIStation::IsOpen(eUI::Option) || UIStation::IsOpen(eUI::Item) || UIStation::IsOpen(eUI::Detail))
            return Screen::OtherPopup;
        if (revive) return Screen::Revive;
        if (reward) return Screen::Reward;
        if (tutorial) return Screen::Tutorial;
        if (UIStation::HaveAnyPopupOpen()) return Screen::OtherPopup;
        if (stage == eStageState::MainUI && Events().FindByPath(kStart)) return Screen::Main;
        return Screen::Nothing;
    }

    // ---- acting ----

    void Click(const char* path, double now) {
        clickDue = path;
        actAt = now + kRetry;
    }

    void Back(double now) {
        engine::PlatformEvent down{engine::PlatformEvent::Type::KeyDown};
        down.key = engine::Key::Escape;
        engine.PostPlatformEvent(down);
        keyUpAt = now + 0.08;
        ++tally.backs;
        actAt = now + kRetry;
    }

    // A point of the play area that a press there reaches: near its middle, never on a button.
    bool TapPoint(engine::Vec2& at) {
        sudsy::TapArea* area = GameSystem::TapArea();
        if (!area) return false;
        engine::Node& node = area->GetNode();
        auto& events = Events();
        engine::Vec2 centre;
        if (!events.NodeScreenCenter(node, centre)) return false;
        for (int attempt = 0; attempt < 4; ++attempt) {
            at = attempt == 3 ? centre
                              : centre + engine::Vec2(static_cast<float>(Uniform(-160, 160)),
                                                      static_cast<float>(Uniform(-100, 220)));
            const engine::EventSystem::Hit hit = events.Raycast(at);
            if (hit.node && engine::EventSystem::Receiver(hit.node) == &node) return true;
        }
        return false;
    }

    void PressNow(double now) {
        pressAt = -1;
        if (fingerDown || screen != Screen::Play || !TapPoint(fingerAt)) return;
        engine::PlatformEvent down{engine::PlatformEvent::Type::PointerDown};
        down.position = fingerAt;
        down.pointerId = kFinger;
        engine.PostPlatformEvent(down);
        fingerDown = true;
        liftAt = now + Uniform(0.06, 0.14);
        ++tally.presses;
    }

    // Events due by the next frame are posted now, so they arrive with its input.
    void Hands(double now) {
        if (fingerDown && now + kFrame >= liftAt) {
            engine::PlatformEvent up{engine::PlatformEvent::Type::PointerUp};
            up.position = fingerAt;
            up.pointerId = kFinger;
            engine.PostPlatformEvent(up);
            fingerDown = false;
        }
        if (keyUpAt >= 0 && now + kFrame >= keyUpAt) {
            engine::PlatformEvent up{engine::PlatformEvent::Type::KeyUp};
            up.key = engine::Key::Escape;
            engine.PostPlatformEvent(up);
            keyUpAt = -1;
        }
        if (pressAt >= 0 && now + kFrame >= pressAt) PressNow(now);
    }

    // ---- deciding ----

    void Enter(Screen next, double now) {
        const Screen before = screen;
        screen = next;
        pressAt = -1;
        actAt = -1;
        choice = false;
        switch (next) {
            case Screen::Main:
                actAt = now + Uniform(0.8, 2.0);
                choice = Chance(0.12);  // a look at the quit prompt first
                break;
            case Screen::Tutorial: actAt = now + Uniform(1.0, 2.5); break;
            case Screen::Revive:
                actAt = now + Uniform(1.2, 2.5);
                choice = Chance(0.5);  // watch the ad for a second life
                break;
            case Screen::Reward:
                actAt = now + Uniform(2.0, 4.0);
                choice = Chance(0.8);  // play again rather than go home
                break;
            case Screen::Pause: actAt = now + Uniform(1.0, 3.0); break;
            case Screen::Quit: actAt = now + Uniform(0.8, 1.8); break;
            case Screen::Rate: actAt = now + Uniform(1.5, 3.0); break;
            case Screen::OtherPopup: actAt = now + Uniform(1.0, 2.0); break;
            case Screen::Play:
                hand = Hand::None;
                nextStrike = Timing::Undecided;
                catStruggled = false;
                // A pause now and then, not again after coming back from one.
                if (before != Screen::Pause) pauseAt = Chance(0.15) ? now + Uniform(4.0, 30.0) : -1;
                break;
            case Screen::Ad:
            case Screen::Nothing: break;
        }
    }

    void OnScreen(double now) {
        const bool due = actAt >= 0 && now >= actAt;
        switch (screen) {
            case Screen::Main:
                if (!due) return;
                if (choice) {
                    choice = false;
                    Back(now);
                } else if (Ready(kStart)) {
                    Click(kStart, now);
                }
                return;
            case Screen::Tutorial: Press(kTutorialClose, due, now); return;
            case Screen::Revive: Press(choice ? kRevive : kNoRevive, due, now); return;
            case Screen::Reward: Press(choice ? kPlayAgain : kHome, due, now); return;
            case Screen::Pause:
                if (due && Ready(kResume)) Click(kResume, now);
                return;
            case Screen::Quit:
                if (due && Ready(kStay)) Click(kStay, now);
                return;
            case Screen::Rate:  // not now, thanks
                if (due && Ready(kRateLater)) Click(kRateLater, now);
                else if (due && now >= actAt + kStuck) Back(now);
                return;
            case Screen::OtherPopup:
                if (due) Back(now);
                return;
            case Screen::Ad: WatchAd(now); return;
            case Screen::Play:
            case Screen::Nothing: return;
        }
    }

    // The button once it can be pressed; if something unknown stays over it, the back key.
    void Press(const char* button, bool due, double now) {
        if (!due) return;
        if (Ready(button)) Click(button, now);
        else if (now >= actAt + kStuck) Back(now);
    }

    // An ad is watched to its end, then closed.
    void WatchAd(double now) {
        const char* close = nullptr;
        if (Events().FindByPath(kRewardedResume)) close = kRewardedResume;  // asked whether to leave: stay
        else if (engine::Node* ad = Events().FindByPath(kAdRoot); ad && Events().FindByPath(kRewardedClose)) {
            const auto* card = ad->GetComponent<engine::AdCard>();
            if (card && card->Ended()) close = kRewardedClose;
        } else if (Events().FindByPath(kInterstitialClose)) {
            close = kInterstitialClose;
        }
        if (!close) {
            actAt = -1;
            return;
        }
        if (actAt < 0) actAt = now + Uniform(0.4, 1.2);
        if (now >= actAt && Ready(close)) Click(close, now);
    }

    void Play(double now) {
        StageManager& stage = GameSystem::StageMgr();
        Human* human = stage.GetHuman();
        engine::Animator* anime = human ? human->HumanAnime() : nullptr;
        if (!anime) return;
        const Hand seen = HandOf(anime->CurrentStateName(1));
        if (seen != hand) {
            HandChanged(seen, now);
            hand = seen;
            handSince = now;
        }
        // While the big hand stays up, the cat is kept struggling: pressed again once it calms.
        const Cat* cat = stage.GetCat();
        const bool struggles = cat && cat->IsTap();
        if (RaisedHigh(hand) && pressedForThisWindUp && catStruggled && !struggles && pressAt < 0 && Chance(skill))
            pressAt = now + Reaction();
        catStruggled = struggles;
        if (pauseAt >= 0 && now >= pauseAt && hand == Hand::Resting && pressAt < 0 && !fingerDown) {
            pauseAt = -1;
            if (Ready(kPause)) Click(kPause, now);
        }
    }

    void HandChanged(Hand seen, double now) {
        switch (seen) {
            case Hand::Strike: {
                ++tally.strikesSeen;
                const Timing timing = nextStrike != Timing::Undecided ? nextStrike : Chance(skill) ? Timing::InTime : Timing::Late;
                nextStrike = Timing::Undecided;
                // Too slow: the hand is already down by the time the finger is. Too early: the
                // press was made (or is on its way) while the hand rested.
                if (timing == Timing::InTime) pressAt = now + Reaction();
                else if (timing == Timing::Late) pressAt = now + Uniform(0.5, 0.9);
                break;
            }
            case Hand::WindUp:
            case Hand::WindUpWithEye: {
                // The fall cannot be seen coming: press just before the quickest wind-up seen so
                // far, or wait to see it fall (too late).
                pressedForThisWindUp = Chance(skill);
                const double guess = shortestWindUp[seen == Hand::WindUpWithEye ? 1 : 0] - 0.08 +
                                     0.04 * (rng.Unit() + rng.Unit() - 1.0);
                pressAt = pressedForThisWindUp ? now + std::max(0.2, guess) : -1;
                break;
            }
            case Hand::Falls:
            case Hand::FallsWithEye: {
                const int kind = seen == Hand::FallsWithEye ? 1 : 0;
                if (hand == (kind ? Hand::WindUpWithEye : Hand::WindUp)) {
                    const double upFor = now - handSince;
                    if (!windUpSeen[kind] || upFor < shortestWindUp[kind]) shortestWindUp[kind] = upFor;
                    windUpSeen[kind] = true;
                }
                ++tally.strikesSeen;
                if (!pressedForThisWindUp && pressAt < 0) pressAt = now + Reaction();  // too late, by reflex
                pressedForThisWindUp = false;
                break;
            }
            case Hand::Resting:
                pressedForThisWindUp = false;
                pressAt = -1;
                // How the next strike will be met is decided now: a mistimed press is too early
                // (the gun jumped while the hand rests) or too late.
                nextStrike = Chance(skill) ? Timing::InTime : Chance(0.4) ? Timing::Early : Timing::Late;
                if (nextStrike == Timing::Early) pressAt = now + Uniform(0.3, 0.8);
                break;
            case Hand::None: break;
        }
    }

    // ---- the frame hooks ----

    void AfterInput() {
        if (!clickDue) return;
        const char* path = clickDue;
        clickDue = nullptr;
        if (Events().ClickNode(path)) ++tally.clicks;
    }

    void EndOfFrame() {
        const double now = Now();
        // Popups and screens are glanced at ten times a second; the hand is watched every frame.
        const bool glance = engine.time().FrameCount() % kGlanceFrames == 0;
        if (glance) {
            const Screen seen = Read();
            if (seen != screen) Enter(seen, now);
        }
        if (screen == Screen::Play) Play(now);
        else if (glance) OnScreen(now);
        Hands(now);
    }
};

AutoPlayer::AutoPlayer(engine::Engine& engine, double skill, uint64_t seed)
    : brain_(std::make_shared<Brain>(engine, skill, seed)) {
    std::weak_ptr<Brain> weak = brain_;
    engine.AddPhaseHook(engine::FramePhase::AfterInput, [weak] {
        if (auto b = weak.lock()) b->AfterInput();
    });
    engine.AddPhaseHook(engine::FramePhase::Present, [weak] {
        if (auto b = weak.lock()) b->EndOfFrame();
    });
}

AutoPlayer::~AutoPlayer() = default;

const AutoPlayer::Tally& AutoPlayer::Done() const { return brain_->tally; }

}  // namespace sudsy::app
