#pragma once
// The sound card through SDL: a 48 kHz stereo float stream whose callback runs the mixer.
//
// The callback runs on SDL's audio thread, where an exception would end the process: a block
// whose rendering fails plays as silence, and the first failure is kept for the main thread to
// log (TakeFailure).
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

namespace engine {

class Mixer;

class SdlAudioDevice {
public:
    // Fills `frames` interleaved stereo frames; called on the audio thread.
    using Render = std::function<void(float* out, int frames)>;

    explicit SdlAudioDevice(Mixer& mixer);
    explicit SdlAudioDevice(Render render) : render_(std::move(render)) {}
    ~SdlAudioDevice();
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    // Opens the default device and starts it; false (reason in Error()) when none opens.
    bool Open();
    bool IsOpen() const { return device_ != 0; }
    const std::string& Error() const { return error_; }
    // The application went to the background (or came back).
    void SetPaused(bool paused);
    void Close();

    // Main thread: what the first failed block said, once; later failures only count.
    std::optional<std::string> TakeFailure();
    int FailedBlocks() const { return failedBlocks_.load(); }

private:
    static void Callback(void* user, uint8_t* stream, int bytes) noexcept;
    void Fill(float* out, int frames) noexcept;

    Render render_;
    uint32_t device_ = 0;
    bool initialised_ = false;
    std::string error_;
    std::mutex failureMutex_;
    std::optional<std::string> failure_;  // under failureMutex_
    bool failureTaken_ = false;           // under failureMutex_
    std::atomic<int> failedBlocks_{0};
};

}  // namespace engine
