#pragma once
// The sound card through SDL: a 48 kHz stereo float stream whose callback runs the mixer.
#include <cstdint>
#include <string>

namespace engine {

class Mixer;

class SdlAudioDevice {
public:
    explicit SdlAudioDevice(Mixer& mixer) : mixer_(mixer) {}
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

private:
    static void Callback(void* user, uint8_t* stream, int bytes);

    Mixer& mixer_;
    uint32_t device_ = 0;
    bool initialised_ = false;
    std::string error_;
};

}  // namespace engine
