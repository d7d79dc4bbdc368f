/*
 * Opens the default sound device and lets its callback pull float blocks from a render function.
 * Open starts from a closed state, brings up SDL audio, opens the device and sets it going; Close
 * undoes whichever of these steps were done. On the audio thread, Callback turns bytes into frames
 * and Fill renders them. The first render failure leaves its message under a mutex, where
 * TakeFailure picks it up.
 */
#include "engine/audio/SdlAudioDevice.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <exception>

#include "engine/audio/AudioClip.h"
#include "engine/audio/Mixer.h"

namespace engine {

SdlAudioDevice::SdlAudioDevice(Mixer& mixer) : render_([&mixer](float* out, int frames) { mixer.Render(out, frames); }) {}

SdlAudioDevice::~SdlAudioDevice() { Close(); }

bool SdlAudioDevice::Open() {
    Close();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error_ = SDL_GetError();
        return false;
    }
    initialised_ = true;
    SDL_AudioSpec want{};
    want.freq = kAudioSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = kAudioChannels;
    want.samples = 512;  // about 11 ms a block: low latency for taps, cheap enough for the CPU
    want.callback = &SdlAudioDevice::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to whatever the card wants, the mixer always sees floats.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        error_ = SDL_GetError();
        Close();
        return false;
    }
    // SDL opens a device paused; no block is asked for until this call.
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void SdlAudioDevice::SetPaused(bool paused) {
    if (device_) SDL_PauseAudioDevice(device_, paused ? 1 : 0);
}

void SdlAudioDevice::Close() {
    if (device_) SDL_CloseAudioDevice(device_);  // waits for a running callback to return
    device_ = 0;
    if (initialised_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    initialised_ = false;
}

void SdlAudioDevice::Callback(void* user, uint8_t* stream, int bytes) noexcept {
    auto* self = static_cast<SdlAudioDevice*>(user);
    // A stereo float frame takes 8 bytes, so 4096 bytes make 512 frames.
    const int frames = bytes / static_cast<int>(sizeof(float) * kAudioChannels);
    self->Fill(reinterpret_cast<float*>(stream), frames);
}

void SdlAudioDevice::Fill(float* out, int frames) noexcept {
    char what[256] = "an unknown failure";  // no allocation on the way out of a failure
    try {
        render_(out, frames);
        return;
    } catch (const std::exception& e) {
        std::snprintf(what, sizeof what, "%s", e.what());
    } catch (...) {
    }
    // The render may have written part of the block before it threw, so all of it is cleared.
    std::memset(out, 0, static_cast<size_t>(frames) * sizeof(float) * kAudioChannels);
    // fetch_add gives the count before this block, so the message is stored only when that was 0.
    if (failedBlocks_.fetch_add(1) > 0) return;
    try {
        std::lock_guard lock(failureMutex_);
        failure_ = what;
    } catch (...) {
    }
}

std::optional<std::string> SdlAudioDevice::TakeFailure() {
    std::lock_guard lock(failureMutex_);
    if (failureTaken_ || !failure_) return std::nullopt;
    // Moving the text out leaves the optional engaged, so this flag is what makes later calls
    // return nothing.
    failureTaken_ = true;
    return std::move(failure_);
}

}  // namespace engine
