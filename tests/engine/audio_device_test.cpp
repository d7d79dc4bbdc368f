// The sound card path: SDL's dummy driver stands in for a card; an unknown driver means no
// device, and the game carries on silently on the frame clock.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <stdexcept>
#include <cstdlib>
#include <string>
#include <thread>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SdlAudioDevice.h"
#include "engine/core/Node.h"
#include "support/EngineFixture.h"

namespace {

// Lets a test choose SDL's audio driver through the environment and puts the old setting back
// afterwards, so the choice does not leak into later tests in the same process.
class AudioDevice : public testsupport::EngineTest {
protected:
    // Call it before a device is opened, and once per test: a second call would save the first
    // call's driver as the one to restore.
    void UseDriver(const char* driver) {
        const char* old = std::getenv("SDL_AUDIODRIVER");
        // Copied into a string because the pointer from getenv may not survive the setenv below.
        saved_ = old ? old : "";
        hadDriver_ = old != nullptr;
        ::setenv("SDL_AUDIODRIVER", driver, 1);
    }
    ~AudioDevice() override {
        // A variable that was unset is removed again, not set to an empty string.
        if (hadDriver_) ::setenv("SDL_AUDIODRIVER", saved_.c_str(), 1);
        else ::unsetenv("SDL_AUDIODRIVER");
    }

private:
    std::string saved_;
    bool hadDriver_ = false;
};

TEST_F(AudioDevice, DeviceCallbackRunsTheMixer) {
    UseDriver("dummy");
    auto& audio = E().Service<engine::AudioSystem>();
    ASSERT_TRUE(audio.OpenDevice());
    EXPECT_TRUE(audio.HasDevice());
    auto& src = engine::Node::Create("Device")->AddComponent<engine::AudioSource>();
    src.SetClip(std::make_shared<engine::AudioClip>(std::vector<float>(2 * 480, 0.1f)));  // 10 ms
    src.Play();
    // The card, not the frame clock, plays the clip to its end.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // The deadline keeps a device that never calls back from hanging the test; the check after the
    // loop then fails.
    while (src.IsPlaying() && std::chrono::steady_clock::now() < give_up) {
        Frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_FALSE(src.IsPlaying());
    // Zero shows that the frame clock rendered nothing while the device was open, so the clip was
    // not mixed twice over.
    EXPECT_EQ(audio.RenderedFrames(), 0);
}

TEST_F(AudioDevice, AFailingMixPlaysSilenceAndIsReportedOnce) {
    UseDriver("dummy");
    std::atomic<int> calls{0};
    engine::SdlAudioDevice device([&](float* out, int frames) {
        for (int i = 0; i < frames * 2; ++i) out[i] = 0.5f;
        // Odd calls throw and even ones succeed, so three failures take five calls and prove that
        // the callback survives each one.
        if (++calls % 2 == 1) throw std::runtime_error("voice table broken");
    });
    ASSERT_TRUE(device.Open()) << device.Error();
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (device.FailedBlocks() < 3 && std::chrono::steady_clock::now() < give_up) std::this_thread::yield();
    // Closed before the results are read, so no new failure can arrive between the two
    // TakeFailure() calls.
    device.Close();
    EXPECT_GE(device.FailedBlocks(), 3) << "the callback went on after failing";
    EXPECT_EQ(device.TakeFailure(), std::optional<std::string>("voice table broken"));
    EXPECT_EQ(device.TakeFailure(), std::nullopt) << "reported once";
}

TEST_F(AudioDevice, NoDeviceFallsBackToSilentFrameClock) {
    UseDriver("no-such-driver");
    auto& audio = E().Service<engine::AudioSystem>();
    EXPECT_FALSE(audio.OpenDevice());
    EXPECT_FALSE(audio.HasDevice());
    ASSERT_EQ(Log().lines.size(), 1u);
    EXPECT_EQ(Log().lines[0].level, engine::LogLevel::Warning);
    // rfind with position 0 tests for a prefix; the reason in the brackets is left open.
    EXPECT_EQ(Log().lines[0].text.rfind("Audio: no sound device could be opened (", 0), 0u) << Log().lines[0].text;
    auto& src = engine::Node::Create("Silent")->AddComponent<engine::AudioSource>();
    src.SetClip(std::make_shared<engine::AudioClip>(std::vector<float>(2 * 1000, 0.1f)));
    src.Play();
    // Each frame renders 800 samples per side, so two frames make 1600 and carry the 1000-frame
    // clip past its end.
    Frames(2);
    EXPECT_FALSE(src.IsPlaying()) << "sounds still run their course";
    EXPECT_EQ(audio.RenderedFrames(), 1600);
}

}  // namespace
