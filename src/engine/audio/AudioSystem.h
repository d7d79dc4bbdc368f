#pragma once
// The engine's audio service: owns the mixer and decides who runs it.
//
// Until a sound device is opened the mixer runs on the frame clock: in the Present phase of
// every frame it renders exactly the samples of the real time that passed (800 a frame on the
// headless 1/60 s clock), so headless runs are reproducible and a capture file lines up with
// the frames. OpenDevice hands the mixer to the sound card's callback instead; when no device
// opens, the frame clock goes on, silently. Streamed music is decoded ahead on a worker while
// a device mixes, and just before each block on the frame clock, so a headless capture is the
// same on every run.
//
// While the application is paused (sent to the background) everything holds and the output is
// silence.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "engine/audio/Mixer.h"

namespace engine {

class Engine;
class SdlAudioDevice;
class WavWriter;

class AudioSystem {
public:
    explicit AudioSystem(Engine& engine);
    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    Mixer& mixer() { return mixer_; }

    // Plays through the sound card; false (logged) when none opens, and the mix goes on silently.
    bool OpenDevice();
    bool HasDevice() const;
    // Frame clock only: every rendered frame is also written to this WAV file. False (logged)
    // when the file cannot be created.
    bool CaptureTo(const std::filesystem::path& file);
    void StopCapture();
    // Frame clock only: sees every rendered block (interleaved stereo, `frames` frames). For tests
    // and tools.
    void SetTap(std::function<void(const float* samples, int frames)> tap) { tap_ = std::move(tap); }
    // Holds everything as a pause does, while something else has the player's ears (a
    // full-screen ad); the application's own pause holds it too.
    void SetInterrupted(bool interrupted) { interrupted_ = interrupted; }
    bool Interrupted() const { return interrupted_; }
    // Frames rendered on the frame clock so far.
    int64_t RenderedFrames() const { return rendered_; }

private:
    void OnPresent();

    Engine& engine_;
    Mixer mixer_;
    std::unique_ptr<SdlAudioDevice> device_;
    std::unique_ptr<WavWriter> capture_;
    std::function<void(const float*, int)> tap_;
    std::vector<float> block_;
    int64_t rendered_ = 0;
    int64_t clockStart_ = 0;
    bool paused_ = false;
    bool interrupted_ = false;
};

}  // namespace engine
