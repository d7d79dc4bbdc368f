// The game in a real window: start from the main screen, press through the tutorial, play with
// the space bar until the cat runs out of soap, decline the revive, see the result; then the
// application's quit (SIGTERM) saves and the process ends with status 0. Where each button sits
// and where the screens are looked at comes from the same walk laid out headless in this process.
#include <signal.h>

#include "x11/GameScreens.h"

namespace {

using namespace x11test;

// The colours looked for, as ImageMagick fx tests of a pixel's r, g, b (0 to 1).
const std::string kGreen = "g-r>0.16 && g-b>0.06";           // the confirming buttons' pill
const std::string kTeal = "b-r>0.16 && g-r>0.08 && b<0.79";  // the play screen's score backing

// The main screen's start button, the tutorial's close, the play's score backing, the revive
// offer's buttons and the result's play-again button, noted on a fresh game of the same seed.
class Layout : public HeadlessGame {
public:
    Layout(const std::filesystem::path& data, const std::filesystem::path& cache) : HeadlessGame(data, cache) {
        if (!MainScreen()) return;
        Frames(30);
        if (Note("start", "CanvasMain/Middle/Start") && StartAPlay()) LoseThePlay();
    }
};

TEST(GameWindow, StartTutorialPlayLossResultAndTheQuitSaves) {
    if (!Xvfb::Installed()) GTEST_SKIP() << "Xvfb is not installed";
    if (FindProgram("convert").empty() || FindProgram("import").empty()) GTEST_SKIP() << "ImageMagick is not installed";
    TempDir dir("game");
    const auto data = dir.path / "data";
    const auto cache = dir.path / "cache";
    std::map<std::string, engine::Vec2> at, size;
    {
        Layout layout(dir.path / "layout", cache);
        ASSERT_TRUE(layout.error.empty()) << layout.error;
        at = layout.at;
        size = layout.size;
    }

    Xvfb x(1200, 2048);
    ASSERT_FALSE(x.Display().empty()) << "Xvfb did not start";
    XDo xdo(x.Env());
    ASSERT_TRUE(xdo.Available()) << "xdotool is missing";
    Child game = Child::Spawn({SUDSY_EXECUTABLE, "--lang", "en", "--seed", "3", "--data-dir", data.string()},
                              {x.Env(), "SDL_AUDIODRIVER=dummy", "SDL_VIDEODRIVER=x11", "XDG_CACHE_HOME=" + cache.string()},
                              -1, (dir.path / "stderr.txt").string());
    ASSERT_TRUE(game.Started());
    const std::string window = xdo.FindWindow("Sudsy", 10000ms);
    ASSERT_FALSE(window.empty()) << "no window named Sudsy appeared";
    WindowView w(x, xdo, window, dir.path);

    // The share of the middle of a noted place whose pixels pass `test`, in a screenshot.
    const auto share = [&](const std::filesystem::path& shot, const std::string& place, const std::string& test) {
        const engine::Vec2 s = size.count(place) ? size[place] : engine::Vec2{40, 40};
        return w.Share(shot, at[place], {s.x * 0.7f, s.y * 0.7f}, test);
    };
    // Looks until most of the place passes `test`; each look may first do `act` (a key press).
    const auto waitFor = [&](const std::string& place, const std::string& test, std::chrono::milliseconds limit,
                             const std::function<void()>& act = {}) {
        const auto end = std::chrono::steady_clock::now() + limit;
        do {
            if (act) act();
            if (share(w.Shot(place), place, test) > 0.4) return true;
        } while (std::chrono::steady_clock::now() < end);
        return false;
    };

    // The main screen's start button, then the tutorial's close button once it works.
    ASSERT_TRUE(waitFor("start", kGreen, 30000ms)) << "no start button";
    // Where the play's backing will be, the main screen shows its banner and a strip of the
    // curtains (about a tenth of that colour), far from the backing's own.
    EXPECT_LT(share(w.Shot("main"), "backing", kTeal), 0.25) << "the play's backing before a play";
    w.Click(at["start"]);
    ASSERT_TRUE(waitFor("tutorialClose", kGreen, 15000ms)) << "no tutorial";
    w.Click(at["tutorialClose"]);

    // The play screen: the score's backing at the top, the start button gone.
    ASSERT_TRUE(waitFor("backing", kTeal, 10000ms)) << "no play screen";
    const auto play = w.Shot("play");
    EXPECT_LT(share(play, "start", kGreen), 0.05) << "the start button during the play";
    std::filesystem::copy_file(play, dir.path / "play_kept.png");

    // Pressing with the space bar now and then; the hand wins in the end and the revive offer
    // comes (its watch button is green), which we decline.
    ASSERT_TRUE(waitFor("revive", kGreen, 90000ms, [&] { w.Key("space"); })) << "no revive offer";
    w.Click(at["reviveNo"]);
    // The result: its play-again button. (A click that came while the offer was still popping
    // in is given again once the offer has had time to answer it.)
    auto clicked = std::chrono::steady_clock::now();
    ASSERT_TRUE(waitFor("playAgain", kGreen, 15000ms, [&] {
        if (std::chrono::steady_clock::now() - clicked < 2500ms || share(w.Shot("revive"), "revive", kGreen) <= 0.4) return;
        w.Click(at["reviveNo"]);
        clicked = std::chrono::steady_clock::now();
    })) << "no result";

    // SIGTERM is the application's quit: it saves and ends cleanly.
    ::kill(game.Pid(), SIGTERM);
    const auto status = game.Wait(15000ms);
    ASSERT_TRUE(status.has_value()) << "still running after SIGTERM";
    EXPECT_EQ(*status, 0);
    // The next start reads the play back from the saved slots.
    const std::string summary = Capture({SUDSY_EXECUTABLE, "--headless", "--frames", "60", "--data-dir", data.string()},
                                        {"XDG_CACHE_HOME=" + cache.string()});
    EXPECT_NE(summary.find("\"plays\":1"), std::string::npos) << summary;
}

}  // namespace
