/*
 * Plays a node's clip and one-shots through a mixer channel that is opened at the first play.
 * Settings live in the component and are passed on at once when a channel is open, or by Channel()
 * when it opens. A channel number of 0 or more means mixer_ is set, which the other methods rely
 * on.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"

namespace engine {

AudioSource::~AudioSource() { CloseChannel(); }

int AudioSource::Channel() {
    if (channel_ >= 0) return channel_;
    Engine* engine = Engine::TryCurrent();
    if (!engine) return -1;
    Mixer& mixer = engine->Service<AudioSystem>().mixer();
    channel_ = mixer.OpenChannel();
    if (channel_ < 0) {
        engine->log().Error(fmt::format("Audio: no free mixer channel for the audio source on '{}'", GetNode().Name()));
        return -1;
    }
    mixer_ = &mixer;
    engineSerial_ = engine->Serial();
    // Settings made before the channel existed reach the mixer here.
    mixer.SetVolume(channel_, volume_);
    mixer.SetMute(channel_, mute_);
    mixer.SetLoop(channel_, loop_);
    return channel_;
}

void AudioSource::CloseChannel() {
    if (channel_ < 0) return;
    // The mixer belongs to the engine that opened the channel; once that engine is gone, so is
    // the channel.
    Engine* engine = Engine::TryCurrent();
    // The serial tells the opening engine from a later one, whose mixer never issued this channel
    // number. If it differs, mixer_ is not touched, only forgotten.
    if (engine && engine->Serial() == engineSerial_ && engine->TryService<AudioSystem>())
        mixer_->CloseChannel(channel_);
    // Resetting makes a second call harmless, as when the destructor follows OnDestroy.
    channel_ = -1;
    mixer_ = nullptr;
}

bool AudioSource::CanPlay(std::string_view what) {
    if (IsActiveAndEnabled()) return true;
    if (Engine* engine = Engine::TryCurrent())
        engine->log().Warning(
            fmt::format("Audio: {} on the disabled audio source on '{}' does nothing", what, GetNode().Name()));
    return false;
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
    // Compares pointers, so setting the same clip again does not interrupt it.
    if (clip == clip_) return;
    clip_ = std::move(clip);
    if (channel_ >= 0) mixer_->Stop(channel_);
}

void AudioSource::SetVolume(float volume) {
    // Checked before clamping because std::clamp would pass NaN through. Infinity also becomes 0,
    // whereas 1.5 becomes 1.
    volume_ = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
    if (channel_ >= 0) mixer_->SetVolume(channel_, volume_);
}

void AudioSource::SetMute(bool mute) {
    mute_ = mute;
    if (channel_ >= 0) mixer_->SetMute(channel_, mute_);
}

void AudioSource::SetLoop(bool loop) {
    loop_ = loop;
    if (channel_ >= 0) mixer_->SetLoop(channel_, loop_);
}

void AudioSource::Play() {
    if (!CanPlay("Play")) return;
    // Channel() must come first, since it sets mixer_; when no channel can be had, the play is
    // skipped.
    if (Channel() >= 0) mixer_->Play(channel_, clip_);
}

void AudioSource::Stop() {
    // Without a channel nothing has been played, so none is opened just to stop it.
    if (channel_ >= 0) mixer_->Stop(channel_);
}

bool AudioSource::IsPlaying() const { return channel_ >= 0 && mixer_->IsPlaying(channel_); }

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale) {
    if (!clip) {
        if (Engine* engine = Engine::TryCurrent())
            engine->log().Warning(fmt::format("Audio: PlayOneShot without a clip on '{}'", GetNode().Name()));
        return;
    }
    if (!CanPlay("PlayOneShot")) return;
    if (Channel() >= 0) mixer_->PlayOneShot(channel_, std::move(clip), volumeScale);
}

void AudioSource::OnEnable() {
    // The clip test keeps a source without one from opening a channel for nothing.
    if (playOnAwake_ && clip_) Play();
}

// Keeps the channel open for the next enable; only OnDestroy or the destructor gives it back.
void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { CloseChannel(); }

}  // namespace engine
