/*
 * Takes a screenshot and shares it once its file exists. The shorter Share overloads fill in
 * defaults and end in the last one, which starts Capture as a routine; Capture in turn starts
 * WaitAndShare. The file's presence is the only sign that the capture is done, so the old picture
 * has to be deleted first. The `stale` flag carries the outcome of that deletion into the wait.
 */
#include "game/services/ShareControl.h"

#include <filesystem>
#include <memory>

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/device/Device.h"
#include "engine/services/ShareService.h"
#include "engine/task/Task.h"

namespace sudsy {

namespace {

namespace fs = std::filesystem;

bool Exists(const std::string& path) {
    std::error_code ec;
    // The error_code overload makes an unreadable path count as absent instead of throwing.
    return fs::is_regular_file(path, ec);
}

// Waits for the picture, then shares it. A file that could not be deleted is the previous
// picture, never shared in place of this one.
engine::Task<void> WaitAndShare(std::string pathName, bool stale) {
    float timer = 0;
    // The file is tested before the clock, so a picture already there costs no frame. At 0.25
    // seconds a frame, the wait gives up after four frames.
    while (!Exists(pathName) && timer < ShareControl::WAITTING_TIME) {
        co_await engine::NextFrame{};
        timer += engine::Engine::Current().time().DeltaTime();
    }
    // The loop ends on success and on timeout alike, so the file is tested again to tell them
    // apart.
    if (!Exists(pathName) || stale) co_return;
    engine::ShareServiceOf(engine::Engine::Current()).ShareFile(pathName);
}

engine::Task<void> Capture(std::string pathName, std::string fileName, std::function<void()> before,
                           std::function<void()> after) {
    if (before) before();
    // Gives whatever `before` changed, such as hidden buttons, a frame to take effect ahead of the
    // capture.
    co_await engine::NextFrame{};
    std::error_code ec;
    fs::remove(pathName, ec);
    // remove reports a file that was never there as "nothing removed" without an error, so what
    // counts is whether the file is still present.
    const bool stale = Exists(pathName);
    if (stale) engine::LogWarning(fmt::format("Share: cannot delete the old picture '{}': {}", pathName, ec.message()));
    co_await engine::NextFrame{};
    engine::Engine::Current().Service<engine::Device>().CaptureScreenshot(fileName);
    // Keeps `after` out of the frame in which the capture was requested, so what it restores does
    // not come back too early.
    co_await engine::NextFrame{};
    if (after) after();
    engine::Engine::Current().scheduler().StartRoutine(
        [pathName, stale]() -> engine::Task<void> { return WaitAndShare(pathName, stale); });
}

}  // namespace

std::string ShareControl::PathName() {
    return engine::Engine::Current().Service<engine::Device>().WritableDataFolder().string() + "/" +
           std::string(SHARE_PHOTO_NAME);
}

void ShareControl::Share() { Share(nullptr, nullptr); }

void ShareControl::Share(std::function<void()> before, std::function<void()> after) {
    Share(PathName(), std::string(SHARE_PHOTO_NAME), std::move(before), std::move(after));
}

void ShareControl::Share(std::string pathName, std::string fileName, std::function<void()> before,
                         std::function<void()> after) {
    // The callbacks and names are moved into the closure, and Capture takes them by value, so they
    // outlive this call.
    engine::Engine::Current().scheduler().StartRoutine(
        [pathName = std::move(pathName), fileName = std::move(fileName), before = std::move(before),
         after = std::move(after)]() -> engine::Task<void> { return Capture(pathName, fileName, before, after); });
}

}  // namespace sudsy
