// Screenshot sharing: the frames of the flow, the wait for the picture, and the desktop share.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/FrameServices.h"
#include "engine/device/Device.h"
#include "engine/services/ShareService.h"
#include "game/services/ShareControl.h"
#include "support/EngineFixture.h"
#include "support/CaseName.h"

using namespace engine;
using sudsy::ShareControl;
namespace fs = std::filesystem;

namespace {

// A file that cannot be opened reads as an empty string, so a missing picture shows up as empty
// content in the checks.
std::string Read(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Stands in for the engine's share service. The content is read inside ShareFile because a second
// share uses the same path, and a later read would find the new picture for both.
struct RecordingShare final : ShareService {
    struct Shared {
        int64_t frame;
        std::string path, content;
    };
    std::vector<Shared> shared;
    bool ShareFile(const fs::path& file) override {
        shared.push_back({Engine::Current().time().FrameCount(), file.string(), Read(file)});
        return true;
    }
};

class ShareTest : public testsupport::EngineTest {
protected:
    // The process id and the test name keep apart the folders of tests that run side by side.
    // gtest sets the current test info before it constructs the fixture, so the name is known
    // here.
    ShareTest() {
        folder_ = fs::temp_directory_path() /
                  ("sudsy_share_" + std::to_string(::getpid()) + "_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(folder_);
        Device& device = E().Service<Device>();
        device.SetDataFolder(folder_);
        // A renderer stand-in: the picture appears at the end of a frame, `delayFrames` after the
        // one in which it was asked for, holding `content`.
        device.SetScreenshotWriter([this](const fs::path& p) {
            // The request is noted even when no picture will follow: at -1 the writer still
            // answers true, like a capture that was accepted and then failed.
            requests_.push_back(E().time().FrameCount());
            // content_ is copied at the request, so a test may change it for the next share. Asked
            // for in frame 12, a picture with delay 0 is due in frame 12 itself, and one with
            // delay 30 in frame 42.
            if (delayFrames_ >= 0) pending_.push_back({E().time().FrameCount() + delayFrames_, p, content_});
            return true;
        });
        E().AddPhaseHook(FramePhase::Capture, [this] {
            // An entry stays in the list once written; the exact match on the frame keeps later
            // frames from writing it again.
            for (auto& w : pending_)
                if (w.frame == E().time().FrameCount()) std::ofstream(w.path) << w.content;
        });
        auto share = std::make_unique<RecordingShare>();
        // The raw pointer is taken before the move, since the engine owns the service from then
        // on. It is good for as long as the engine keeps this service.
        share_ = share.get();
        E().SetService<ShareService>(std::move(share));
        Frames(1);
    }
    ~ShareTest() override { fs::remove_all(folder_); }

    struct Write {
        int64_t frame;
        fs::path path;
        std::string content;
    };
    fs::path folder_;
    int delayFrames_ = 0;  // -1: never written
    std::string content_ = "picture";
    std::vector<int64_t> requests_;
    std::vector<Write> pending_;
    RecordingShare* share_ = nullptr;
};

TEST_F(ShareTest, PathIsTheDataFolderAndTheFixedName) {
    EXPECT_EQ(ShareControl::PathName(), folder_.string() + "/ScreenShot.png");
}

TEST_F(ShareTest, BeforeCaptureAfterAndShareAreFramesApart) {
    std::vector<std::string> steps;
    // Frames(10) begins with the next frame, hence the plus one: the zero delay on the game clock
    // fires in that frame, which counts as 0.
    const int64_t start = E().time().FrameCount() + 1;
    // Logs in the Capture phase of the frame that made the request, which puts the capture in
    // order between the two callbacks. The share itself falls in frame 3, the same frame as the
    // after callback.
    E().AddPhaseHook(FramePhase::Capture, [&] {
        if (!requests_.empty() && requests_.back() == E().time().FrameCount())
            steps.push_back(fmt::format("capture@{}", E().time().FrameCount() - start));
    });
    E().scheduler().After(Clock::Game, 0, [&] {
        ShareControl::Share([&] { steps.push_back(fmt::format("before@{}", E().time().FrameCount() - start)); },
                            [&] { steps.push_back(fmt::format("after@{}", E().time().FrameCount() - start)); });
    });
    Frames(10);
    EXPECT_EQ(steps, (std::vector<std::string>{"before@0", "capture@2", "after@3"}));
    ASSERT_EQ(share_->shared.size(), 1u);
    EXPECT_EQ(share_->shared[0].frame - start, 3);
    EXPECT_EQ(share_->shared[0].path, ShareControl::PathName());
    EXPECT_EQ(share_->shared[0].content, "picture");
}

struct WaitCase {
    int delayFrames;  // after the capture request; -1 never
    float timeScale;
    bool shared;
};

class ShareWait : public ShareTest, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(ShareWait, ThePictureIsSharedOnlyIfItAppearsWithinOneSecondOfGameTime) {
    delayFrames_ = GetParam().delayFrames;
    E().time().SetTimeScale(GetParam().timeScale);
    ShareControl::Share();
    // At 60 frames a second this is about 6.7 s of real time, or 3.3 s of game time at scale 0.5.
    // Both are well past the limit, so a share that came too late would be counted too.
    Frames(400);
    EXPECT_EQ(share_->shared.size(), GetParam().shared ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, ShareWait,
                         ::testing::Values(WaitCase{0, 1, true},      // there at once
                                           WaitCase{30, 1, true},     // half a second late
                                           WaitCase{90, 1, false},    // 1.5 s late
                                           WaitCase{90, 0.5f, true},  // 1.5 s of real time, 0.75 s of game time
                                           WaitCase{-1, 1, false}),  // never
                         [](const auto& info) {
                             const WaitCase& c = info.param;
                             return testsupport::CaseName(
                                 info.index, (c.delayFrames < 0 ? std::string("never") : "after " + std::to_string(c.delayFrames) + " frames") +
                                                 " at time scale " + std::to_string(int(c.timeScale * 100)) + " percent");
                         });

TEST_F(ShareTest, TheOldPictureIsDeletedSoAFailedCaptureSharesNothing) {
    // The fixture removed the folder, and an ofstream does not create one.
    fs::create_directories(folder_);
    std::ofstream(ShareControl::PathName()) << "old";
    delayFrames_ = -1;
    ShareControl::Share();
    // Two seconds, past the one-second wait. If the old file were left in place, the wait would
    // find it and share "old".
    Frames(120);
    EXPECT_TRUE(share_->shared.empty());
    EXPECT_FALSE(fs::exists(ShareControl::PathName()));
}

TEST_F(ShareTest, SharingTwiceSharesTheNewPicture) {
    ShareControl::Share();
    Frames(10);
    content_ = "second";
    ShareControl::Share();
    Frames(10);
    ASSERT_EQ(share_->shared.size(), 2u);
    EXPECT_EQ(share_->shared[0].content, "picture");
    EXPECT_EQ(share_->shared[1].content, "second");
}

TEST(FileUrlTest, EncodesEveryByteThatCouldBreakTheAddress) {
    struct Case {
        const char* path;
        const char* url;
    };
    // The percent sign is itself encoded, so "%41" becomes "%2541" and does not decode to "A". In
    // the last row the dot segments are resolved first, then the two UTF-8 bytes of the accented
    // letter are encoded one by one.
    const Case cases[] = {
        {"/data/ScreenShot.png", "file:///data/ScreenShot.png"},
        {"/my data/a#b?c.png", "file:///my%20data/a%23b%3Fc.png"},
        {"/x/%41;'$(rm).png", "file:///x/%2541%3B%27%24%28rm%29.png"},
        {"/a/./b/../\xc3\xa9.png", "file:///a/%C3%A9.png"},
    };
    for (const Case& c : cases) EXPECT_EQ(FileUrl(c.path), c.url) << c.path;
}

class DesktopShareTest : public testsupport::EngineTest {};

TEST_F(DesktopShareTest, OpensThePictureThroughTheUrlOpener) {
    EXPECT_TRUE(ShareServiceOf(E()).ShareFile("/tmp/pic one.png"));
    EXPECT_EQ(E().Service<Device>().OpenedURLs(), std::vector<std::string>{"file:///tmp/pic%20one.png"});
}

TEST_F(DesktopShareTest, ScreenshotNamesMustBePlainFileNames) {
    Device& device = E().Service<Device>();
    std::vector<fs::path> asked;
    device.SetDataFolder(fs::temp_directory_path() / ("sudsy_share_names_" + std::to_string(::getpid())));
    device.SetScreenshotWriter([&](const fs::path& p) {
        asked.push_back(p);
        return true;
    });
    // None of these may reach the writer: asked must end up with the single path of "ok.png",
    // directly inside the data folder.
    for (const char* bad : {"", "../x.png", "a/b.png", "/tmp/x.png", "..", "."})
        EXPECT_FALSE(device.CaptureScreenshot(bad)) << bad;
    EXPECT_TRUE(device.CaptureScreenshot("ok.png"));
    EXPECT_EQ(asked, std::vector<fs::path>{device.DataFolder() / "ok.png"});
    fs::remove_all(device.DataFolder());
}

TEST_F(DesktopShareTest, WithoutARendererNoScreenshotIsTakenAndTheLogSaysSo) {
    E().Service<Device>().SetDataFolder(fs::temp_directory_path() / ("sudsy_share_nowriter_" + std::to_string(::getpid())));
    EXPECT_FALSE(E().Service<Device>().CaptureScreenshot("x.png"));
    EXPECT_TRUE(Log().Contains(LogLevel::Warning, "Screenshot 'x.png' not taken: nothing draws frames in this run"));
    fs::remove_all(E().Service<Device>().DataFolder());
}

TEST_F(DesktopShareTest, WithTheRealRendererThePictureIsWrittenAndOpened) {
    const fs::path folder = fs::temp_directory_path() / ("sudsy_share_real_" + std::to_string(::getpid()));
    fs::remove_all(folder);
    Device& device = E().Service<Device>();
    device.SetDataFolder(folder);
    sudsy::app::InstallFrameServices(E());
    ShareControl::Share();
    Frames(10);
    std::ifstream png(folder / "ScreenShot.png", std::ios::binary);
    // Zeroed, so that a missing or short file fails the comparison instead of reading stray
    // memory. A PNG file starts with a non-letter byte followed by "PNG", hence the offset of one.
    char magic[4] = {};
    png.read(magic, 4);
    EXPECT_EQ(std::string(magic + 1, 3), "PNG");
    EXPECT_EQ(device.OpenedURLs(), std::vector<std::string>{FileUrl(folder / "ScreenShot.png")});
    fs::remove_all(folder);
}

}  // namespace
