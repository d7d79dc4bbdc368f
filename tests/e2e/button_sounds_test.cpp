// Every button of the game plays its sound: the whole game on its real content, headless, walked
// through its screens by node path, and what the mixer puts out after each press is heard and
// told apart. The game's sound files are decoded here, and the first 50 ms of what plays after a
// press are fitted as a sum of those sounds, each starting in one of the frames around the first
// one heard; the sounds with a real share of it are the sounds the press played.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDecoder.h"
#include "engine/audio/AudioSystem.h"
#include "engine/services/AdNetwork.h"
#include "game/data/PlayerDataSystem.h"
#include "game/ui/ElementItem.h"
#include "game/ui/PopupItem.h"
#include "game/ui/PopupRate.h"
#include "support/GameInProcess.h"
#include "support/GameProbes.h"
#include "support/TempFolder.h"

using namespace sudsy;
using namespace testsupport;

namespace {

const std::string kStart = "CanvasMain/Middle/Start";
const std::string kOption = "CanvasMain/Bottom/Option";
const std::string kCollection = "CanvasMain/Bottom/Item";
const std::string kOptionPanel = "UI/UIStation/PopupOption/Panel/";
const std::string kTutorialClose = "UI/UIStation/PopupTutorial/Panel/Close";
const std::string kPause = "CanvasMain/Play/Pause";
const std::string kPausePanel = "UI/UIStation/PopupPause/Panel/";
const std::string kRevivePanel = "UI/UIStation/PopupRevive/Panel/";
const std::string kResultButtons = "UI/UIStation/PopupReward/Panel/Buttons/";

constexpr int kFrame = engine::kAudioSampleRate / 60;  // sample frames the mixer renders a game frame
constexpr int kWindow = 3 * kFrame;                     // what is fitted: 50 ms
constexpr int kStarts = 4;                              // frames a sound may start in, from the first heard
constexpr float kSilent = 1e-4f;

// The game's sounds, as decoded from its files: name -> interleaved stereo samples.
std::map<std::string, std::vector<float>> GameSounds() {
    std::map<std::string, std::vector<float>> sounds;
    for (const auto& entry : std::filesystem::directory_iterator(kBuiltContent / "Assets/AddressableAssets/Music/Sound")) {
        if (entry.path().extension() != ".wav") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        const auto clip = engine::DecodeAudio(bytes.str(), entry.path().string());
        std::vector<float>& s = sounds[entry.path().stem().string()];
        s.resize(static_cast<size_t>(clip->Frames()) * 2);
        for (size_t k = 0; k < s.size(); ++k) s[k] = clip->Sample(static_cast<int64_t>(k));
    }
    return sounds;
}

// What the mix held after a press: the sounds told apart (name -> the gain it was heard at), and
// the share of the mix they leave unexplained.
struct Heard {
    std::map<std::string, double> sounds;
    double unexplained = 0;
    bool silent = true;

    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& [name, gain] : sounds) names.push_back(name);
        return names;
    }
    std::string Describe() const {
        if (silent) return "silence";
        std::string s;
        for (const auto& [name, gain] : sounds) s += name + " (gain " + std::to_string(gain) + ") ";
        return s + "unexplained " + std::to_string(unexplained);
    }
};

// Least squares: the gains of `columns` whose sum is nearest `target`.
std::vector<double> Fit(const std::vector<std::vector<float>>& columns, const std::vector<float>& target) {
    const size_t n = columns.size();
    std::vector<std::vector<double>> a(n, std::vector<double>(n + 1, 0));
    for (size_t i = 0; i < n; ++i) {
        for (size_t j = i; j < n; ++j) {
            double dot = 0;
            for (size_t k = 0; k < target.size(); ++k) dot += double(columns[i][k]) * columns[j][k];
            a[i][j] = a[j][i] = dot;
        }
        double dot = 0;
        for (size_t k = 0; k < target.size(); ++k) dot += double(columns[i][k]) * target[k];
        a[i][n] = dot;
        a[i][i] += 1e-9;  // a column of silence (a sound that has not begun) gets no gain
    }
    for (size_t c = 0; c < n; ++c) {
        size_t pivot = c;
        for (size_t r = c + 1; r < n; ++r)
            if (std::abs(a[r][c]) > std::abs(a[pivot][c])) pivot = r;
        std::swap(a[c], a[pivot]);
        for (size_t r = 0; r < n; ++r) {
            if (r == c || a[c][c] == 0) continue;
            const double f = a[r][c] / a[c][c];
            for (size_t k = c; k <= n; ++k) a[r][k] -= f * a[c][k];
        }
    }
    std::vector<double> gains(n);
    for (size_t i = 0; i < n; ++i) gains[i] = a[i][i] == 0 ? 0 : a[i][n] / a[i][i];
    return gains;
}

// The sounds in `mix` (interleaved stereo from the frame of a press on): the window fitted starts a
// frame after the first one with any sound (a channel's volume change glides within that one), and
// each sound may have started in that first frame or any of the next three.
Heard Tell(const std::vector<float>& mix, const std::map<std::string, std::vector<float>>& sounds) {
    Heard heard;
    const auto loud = std::find_if(mix.begin(), mix.end(), [](float v) { return std::abs(v) > kSilent; });
    if (loud == mix.end()) return heard;
    heard.silent = false;
    const size_t first = static_cast<size_t>(loud - mix.begin()) / 2 / kFrame * kFrame;  // in sample frames
    const size_t from = first + kFrame;
    std::vector<float> target(2 * kWindow, 0.0f);
    for (size_t k = 0; k < target.size() && 2 * from + k < mix.size(); ++k) target[k] = mix[2 * from + k];

    std::vector<std::vector<float>> columns;
    std::vector<std::string> names;
    for (const auto& [name, s] : sounds) {
        for (int start = 0; start < kStarts; ++start) {
            // The sound's sample frame at the window's frame j, when it began `start` frames after `first`.
            const long offset = long(kFrame) - long(start) * kFrame;
            std::vector<float> column(2 * kWindow, 0.0f);
            for (long j = 0; j < kWindow; ++j) {
                const long at = j + offset;
                if (at < 0 || 2 * at + 1 >= long(s.size())) continue;
                column[2 * j] = s[2 * at];
                column[2 * j + 1] = s[2 * at + 1];
            }
            columns.push_back(std::move(column));
            names.push_back(name);
        }
    }
    // Only the columns with any likeness to the mix take part (the fit is then small, even in a
    // sanitizer build); one left out that was needed shows as an unexplained rest.
    double targetEnergy = 0;
    for (float v : target) targetEnergy += double(v) * v;
    for (size_t i = columns.size(); i-- > 0;) {
        double dot = 0, energy = 0;
        for (size_t k = 0; k < target.size(); ++k) {
            dot += double(columns[i][k]) * target[k];
            energy += double(columns[i][k]) * columns[i][k];
        }
        if (energy > 0 && std::abs(dot) > 0.02 * std::sqrt(energy * targetEnergy)) continue;
        columns.erase(columns.begin() + static_cast<long>(i));
        names.erase(names.begin() + static_cast<long>(i));
    }
    const std::vector<double> gains = Fit(columns, target);
    std::map<std::string, double> byName;
    std::vector<double> rest(target.begin(), target.end());
    for (size_t i = 0; i < columns.size(); ++i) {
        byName[names[i]] += gains[i];
        for (size_t k = 0; k < rest.size(); ++k) rest[k] -= gains[i] * columns[i][k];
    }
    for (const auto& [name, gain] : byName)
        if (gain > 0.15) heard.sounds[name] = gain;
    double left = 0, all = 0;
    for (size_t k = 0; k < rest.size(); ++k) {
        left += rest[k] * rest[k];
        all += double(target[k]) * target[k];
    }
    heard.unexplained = all > 0 ? left / all : 0;
    return heard;
}

// The game with an ear on its mixer.
class SoundRun : public GameInProcess {
public:
    explicit SoundRun(const std::filesystem::path& data) : GameInProcess({.data = data, .seed = 5, .prepare = [](engine::Engine& e) {
        engine::AdNetworkOf(e).ConfigureFromFiles(engine::AdsMode::Test, kBuiltContent / "Settings" / "Ads.json", {});
        engine::AdBehaviour b = engine::AdNetworkOf(e).Behaviour();
        b.rewarded.fillRate = 1;
        b.rewarded.countdown = 1;
        engine::AdNetworkOf(e).SetBehaviour(b);
    }}) {
        E().Service<engine::AudioSystem>().SetTap([this](const float* samples, int frames) {
            bool quiet = true;
            for (int k = 0; k < 2 * frames; ++k) quiet = quiet && std::abs(samples[k]) <= kSilent;
            quietFrames_ = quiet ? quietFrames_ + frames : 0;
            if (listening_) mix_.insert(mix_.end(), samples, samples + 2 * frames);
        });
    }
    ~SoundRun() { E().Service<engine::AudioSystem>().SetTap({}); }

    // Nothing has sounded for 50 ms.
    bool Quiet() const { return quietFrames_ >= kWindow; }
    void Listen() {
        mix_.clear();
        listening_ = true;
    }
    // Listens until the window after the first sound is in, or a second has passed.
    std::vector<float> Hear() {
        for (int i = 0; i < 60; ++i) {
            const auto loud = std::find_if(mix_.begin(), mix_.end(), [](float v) { return std::abs(v) > kSilent; });
            if (loud != mix_.end() && mix_.end() - loud > 2 * (kWindow + 2 * kFrame)) break;
            RunFrame();
        }
        listening_ = false;
        return std::move(mix_);
    }
    void RunFrame() { engine_.RunFrame(); }

private:
    std::vector<float> mix_;
    bool listening_ = false;
    int quietFrames_ = 0;
};

class ButtonSounds : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = ProcessTempFolder("button_sounds");
        sounds_ = GameSounds();
        ASSERT_GT(sounds_.size(), 20u);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    // Waits for quiet (unless `overMusic`), presses, and expects exactly `expected` to be heard.
    void Press(SoundRun& run, const std::string& what, const std::function<bool()>& press,
               std::vector<std::string> expected, bool overMusic = false) {
        if (!overMusic) {
            ASSERT_TRUE(run.Until([&] { return run.Quiet(); }, 60 * 10)) << what << ": the game never went quiet";
        }
        run.Listen();
        ASSERT_TRUE(press()) << what << ": could not be pressed";
        const Heard heard = Tell(run.Hear(), sounds_);
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(heard.Names(), expected) << what << ": heard " << heard.Describe();
        if (!heard.silent) {
            EXPECT_LT(heard.unexplained, 0.05) << what << ": heard " << heard.Describe();
        }
        ++pressed_;
    }
    bool Open(SoundRun& run, eUI kind) {
        if (!run.Until([kind] { return UIStation::IsOpen(kind); }, 600)) return false;
        run.Frames(40);  // the opening pops in over 0.5 s
        return true;
    }

    std::filesystem::path folder_;
    std::map<std::string, std::vector<float>> sounds_;
    int pressed_ = 0;
};

TEST_F(ButtonSounds, EachButtonOfTheMainScreenAndItsPopupsPlaysItsSound) {
    SoundRun run({folder_ / "data"});
    ASSERT_TRUE(run.Until([] { return Stage() == eStageState::MainUI; }, 900));
    run.Frames(30);
    PlayerDataSystem::Instance().AddCat("Cat01", true);  // a cat to open the detail of

    // The options while the music plays: switching it off is heard over its last 5 ms.
    ASSERT_TRUE(run.Click(kOption));
    ASSERT_TRUE(Open(run, eUI::Option));
    run.Frames(160);  // longer than any of the game's sounds: the opening's has ended
    Press(run, "options: music off", [&] { return run.Click(kOptionPanel + "Music/Switch"); }, {"ButtonYes"}, true);
    // From here on only the sounds play (switching the music back on would be heard under the music).
    Press(run, "options: close", [&] { return run.Click(kOptionPanel + "Close"); }, {"ButtonNo"});
    Press(run, "main: options", [&] { return run.Click(kOption); }, {"ButtonYes"});
    ASSERT_TRUE(Open(run, eUI::Option));
    // Muting the sound plays nothing; unmuting confirms.
    Press(run, "options: sound off", [&] { return run.Click(kOptionPanel + "Sound/Switch"); }, {});
    Press(run, "options: sound on", [&] { return run.Click(kOptionPanel + "Sound/Switch"); }, {"ButtonYes"});
    Press(run, "options: rate us", [&] { return run.Click(kOptionPanel + "RateUs"); }, {"ButtonYes"});
    Press(run, "options: close", [&] { return run.Click(kOptionPanel + "Close"); }, {"ButtonNo"});

    // The collection: a locked cat, the earned one's detail, closing both.
    Press(run, "main: collection", [&] { return run.Click(kCollection); }, {"ButtonYes"});
    ASSERT_TRUE(Open(run, eUI::Item));
    auto* item = dynamic_cast<PopupItem*>(UIStation::Registered(eUI::Item));
    ASSERT_TRUE(item && run.Until([item] { return item->ListBuilt(); }, 300));
    ASSERT_GE(item->ResultList.size(), 2u);
    ASSERT_EQ(item->ResultList[0]->ItemID, "Cat01");
    run.Frames(10);
    Press(run, "collection: a locked cat", [&] { return run.ClickOn(item->ResultList[1]->openDetail->GetNode()); },
          {"UnlockClick"});
    Press(run, "collection: the earned cat", [&] { return run.ClickOn(item->ResultList[0]->openDetail->GetNode()); },
          {"ButtonYes"});
    ASSERT_TRUE(Open(run, eUI::Detail));
    // The detail closes on a tap on the backdrop around its panel.
    Press(run, "detail: close", [&] {
        auto& events = run.E().Service<engine::EventSystem>();
        events.Press({60, 1800});
        run.RunFrame();
        events.Release({60, 1800});
        return true;
    }, {"ButtonNo"});
    ASSERT_TRUE(run.Until([] { return !UIStation::IsOpen(eUI::Detail); }, 120));
    Press(run, "collection: close", [&] { return run.Click("UI/UIStation/PopupItem/Panel/Close"); }, {"ButtonNo"});

    // The rate prompt, shown as after a play that earns it.
    UIStation::Show<PopupRate>();
    ASSERT_TRUE(Open(run, eUI::Rate));
    Press(run, "rate: later", [&] { return run.Click("UI/UIStation/PopupRate/Group/Later"); }, {"ButtonNo"});
    UIStation::Show<PopupRate>();
    ASSERT_TRUE(Open(run, eUI::Rate));
    Press(run, "rate: rate", [&] { return run.Click("UI/UIStation/PopupRate/Group/Rate"); }, {"ButtonYes"});

    // The back key's quit prompt: stay, then quit.
    ASSERT_TRUE(run.Until([] { return !UIStation::IsOpen(eUI::Rate); }, 120));
    run.Key(engine::Key::Escape);
    ASSERT_TRUE(Open(run, eUI::Quit));
    Press(run, "quit: stay", [&] { return run.Click("UI/UIStation/PopupQuit/QuitGroup/Stay"); }, {"ButtonNo"});
    run.Key(engine::Key::Escape);
    ASSERT_TRUE(Open(run, eUI::Quit));
    Press(run, "quit: quit", [&] { return run.Click("UI/UIStation/PopupQuit/QuitGroup/Quit"); }, {"ButtonYes"});
    EXPECT_TRUE(run.E().QuitRequested());
    EXPECT_EQ(pressed_, 16);
}

TEST_F(ButtonSounds, EachButtonOfAPlayAndItsPopupsPlaysItsSound) {
    SoundRun run({folder_ / "data"});
    ASSERT_TRUE(run.Until([] { return Stage() == eStageState::MainUI; }, 900));
    run.Frames(30);
    // The music off, so that only the sounds play.
    ASSERT_TRUE(run.Click(kOption));
    ASSERT_TRUE(Open(run, eUI::Option));
    ASSERT_TRUE(run.Click(kOptionPanel + "Music/Switch"));
    ASSERT_TRUE(run.Click(kOptionPanel + "Close"));

    const auto tutorial = [&] { return run.Until(TutorialCloseWorks, 600); };
    const auto playing = [&] { return run.Until([] { return Stage() == eStageState::GamePlay; }, 60); };
    const auto pause = [&](const std::string& what) {
        Press(run, what, [&] { return run.Click(kPause); }, {"ButtonYes"});
        return Open(run, eUI::Pause);
    };
    // No press at all: the strikes land until the soap runs out and the revive is offered.
    const auto lose = [&] {
        if (!run.Until([] { return UIStation::IsOpen(eUI::Revive); }, 60 * 200)) return false;
        run.Frames(180);  // its buttons pop in with the opening
        return true;
    };

    // The start button's sound, and the start animation's that it opens in the same frame.
    Press(run, "main: start", [&] { return run.Click(kStart); }, {"StartGame", "BubbleTransition"});
    ASSERT_TRUE(tutorial());
    Press(run, "tutorial: close", [&] { return run.Click(kTutorialClose); }, {"ButtonYes"});
    ASSERT_TRUE(playing());
    run.Frames(60);
    ASSERT_TRUE(pause("play: pause"));
    Press(run, "pause: resume", [&] { return run.Click(kPausePanel + "Resume"); }, {"ButtonYes"});
    ASSERT_TRUE(playing());
    ASSERT_TRUE(pause("play: pause again"));
    Press(run, "pause: try again", [&] { return run.Click(kPausePanel + "TryAgain"); }, {"ButtonYes"});
    ASSERT_TRUE(tutorial());
    ASSERT_TRUE(run.Click(kTutorialClose));
    ASSERT_TRUE(playing());
    run.Frames(60);
    ASSERT_TRUE(pause("play: pause a third time"));
    Press(run, "pause: home", [&] { return run.Click(kPausePanel + "Home"); }, {"ButtonYes"});
    ASSERT_TRUE(run.Until([] { return Stage() == eStageState::MainUI; }, 120));

    // A lost play: decline the revive, share the result, play again; lost again, revived by the
    // ad, lost once more and home from the result.
    ASSERT_TRUE(run.Click(kStart));
    ASSERT_TRUE(tutorial());
    ASSERT_TRUE(run.Click(kTutorialClose));
    ASSERT_TRUE(lose());
    Press(run, "revive: no", [&] { return run.Click(kRevivePanel + "No"); }, {"ButtonNo"});
    ASSERT_TRUE(Open(run, eUI::Reward));
    Press(run, "result: share", [&] { return run.Click(kResultButtons + "Share"); }, {"PhotoShot"});
    Press(run, "result: play again", [&] { return run.Click(kResultButtons + "PlayAgain"); }, {"ButtonYes"});
    ASSERT_TRUE(tutorial());
    ASSERT_TRUE(run.Click(kTutorialClose));
    ASSERT_TRUE(lose());
    // The ad shows at once and holds the game's sound while it is up, so the watch button's
    // confirmation is heard only when the ad closes, with the revive's own sound.
    Press(run, "revive: watch the ad", [&] { return run.Click(kRevivePanel + "Revive"); }, {});
    auto& ads = engine::AdNetworkOf(run.E());
    ASSERT_TRUE(run.Until([&] { return ads.IsShowingFullScreen(); }, 60 * 6)) << "no ad";
    ASSERT_TRUE(run.Until([&] { return ads.CountdownLeft() <= 0; }, 60 * 5));
    run.Frames(2);
    Press(run, "ad: close", [&] { return run.Click(std::string(engine::AdNetwork::kRewardedClose)); },
          {"ButtonYes", "Revive"});
    ASSERT_TRUE(run.Until([] { return Stage() == eStageState::ContinuePlay; }, 10));
    ASSERT_TRUE(run.Until([] { return UIStation::IsOpen(eUI::Reward); }, 60 * 200));
    ASSERT_TRUE(Open(run, eUI::Reward));
    Press(run, "result: close", [&] { return run.Click(kResultButtons + "Close"); }, {"ButtonNo"});
    EXPECT_EQ(pressed_, 14);
}

}  // namespace
