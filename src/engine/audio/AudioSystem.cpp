#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/audio/SdlAudioDevice.h"
#include "engine/audio/WavWriter.h"
#include "engine/core/Engine.h"
#include "engine/base/Quote.h"

namespace engine {

namespace {
constexpr int kBlockFrames = 1024;
// After a stall the frame clock renders at most this much, so one slow frame cannot turn
// into a long burst of mixing.
constexpr int64_t kMaxCatchUpFrames = kAudioSampleRate / 2;

int64_t FramesAt(double seconds) { return std::llround(seconds * kAudioSampleRate); }
}  // namespace

AudioSystem::AudioSystem(Engine& engine) : engine_(engine), block_(kBlockFrames * kAudioChannels) {
    // Counting from now, so a service made mid-run does not render the time before it existed.
    clockStart_ = FramesAt(engine.time().RealTime());
    engine.AddPhaseHook(FramePhase::Present, [this] { OnPresent(); });
}

AudioSystem::~AudioSystem() {
    device_.reset();  // the callback must stop before the mixer goes
    capture_.reset();
}

bool AudioSystem::OpenDevice() {
    if (device_) return true;
    auto device = std::make_unique<SdlAudioDevice>(mixer_);
    // The device's thread mixes from now on, so music is decoded ahead on the streaming worker.
    mixer_.Streamer().SetOnWorker(true);
    if (!device->Open()) {
        mixer_.Streamer().SetOnWorker(false);
        engine_.log().Warning(fmt::format("Audio: no sound device could be opened ({}); playing silently",
                                          device->Error()));
        return false;
    }
    device->SetPaused(paused_);
    device_ = std::move(device);
    return true;
}

bool AudioSystem::HasDevice() const { return device_ != nullptr; }

bool AudioSystem::CaptureTo(const std::filesystem::path& file) {
    auto writer = std::make_unique<WavWriter>();
    if (!writer->Open(file)) {
        engine_.log().Error(fmt::format("Audio: cannot write the audio file {} ({})", Quoted(file.string()), writer->Error()));
        return false;
    }
    capture_ = std::move(writer);
    return true;
}

void AudioSystem::StopCapture() { capture_.reset(); }

void AudioSystem::OnPresent() {
    const bool paused = engine_.IsApplicationPaused() || interrupted_;
    if (paused != paused_) {
        paused_ = paused;
        mixer_.SetPaused(paused);
        if (device_) device_->SetPaused(paused);
    }
    if (!device_) {
        const int64_t due = FramesAt(engine_.time().RealTime()) - clockStart_;
        int64_t todo = std::min(due - rendered_, kMaxCatchUpFrames);
        rendered_ = std::max(rendered_, due - kMaxCatchUpFrames);
        while (todo > 0) {
            const int n = static_cast<int>(std::min<int64_t>(todo, kBlockFrames));
            mixer_.Render(block_.data(), n);
            if (capture_) capture_->Write(block_.data(), n);
            if (tap_) tap_(block_.data(), n);
            rendered_ += n;
            todo -= n;
        }
    }
    if (device_)
        if (auto failure = device_->TakeFailure())
            engine_.log().Error(fmt::format("Audio: mixing failed and plays silence: {}", *failure));
    const auto report = [this](std::string_view message, bool error) {
        if (error)
            engine_.log().Error(message);
        else
            engine_.log().Warning(message);
    };
    if (const int dropped = mixer_.Collect(report); dropped > 0)
        engine_.log().Warning(fmt::format("Audio: {} one-shot sound(s) dropped, every voice was busy", dropped));
}

}  // namespace engine
