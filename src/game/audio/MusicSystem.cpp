/*
 * Plays music on one audio channel and effects on four others, loading clips on demand. A play
 * call starts a coroutine, which awaits its clip from ResourceStation, checks that the component
 * still exists and then hands the clip to its channel. Awake has to come first, since it makes the
 * missing channels and records the default volumes from which the volume methods compute. Mute
 * settings are kept by PlayerPrefsSystem and copied onto the channels.
 */
#include "game/audio/MusicSystem.h"

#include <exception>

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/task/Task.h"
#include "game/assets/ResourceStation.h"
#include "game/data/PlayerPrefsSystem.h"

namespace sudsy {

namespace {

constexpr const char* kMusicExtension = ".mp3";
constexpr const char* kSoundExtension = ".wav";

// The name is held by reference across the await, so callers await the call within the same
// expression, while a temporary string still lives. The station caches the clip, for example as
// "Sound_CatSound1", and later requests skip the store.
engine::Task<std::shared_ptr<engine::AudioClip>> LoadClip(eBundle group, const std::string& name, const char* ext) {
    co_return co_await ResourceStation::LoadAsset<engine::AudioClip>(group, name, ext);
}

// A failed request ends only itself; the other channels go on.
void ReportFailure(std::string_view what, const std::exception& e) {
    engine::LogError(fmt::format("MusicSystem: {} failed: {}", what, e.what()));
}

}  // namespace

MusicSystem::MusicSystem() = default;

void MusicSystem::Awake() {
    engine::DontDestroyOnLoad(&GetNode());
    for (Channel* c : {&BGM, &Sound, &SoundLoop, &SoundLoop_2, &WaveSound}) EnsureChannel(*c);
    // Read after EnsureChannel, because a channel may have been empty before. The two loop
    // channels have no default of their own and follow Sound's.
    DefaultBGMVolume = BGM->Volume();
    DefaultSoundVolume = Sound->Volume();
    DefaultWaveSoundVolume = WaveSound->Volume();
    SetMusicSystem();
}

void MusicSystem::EnsureChannel(Channel& channel) {
    if (!channel) channel = &GetNode().AddComponent<engine::AudioSource>();
}

void MusicSystem::SetMusicSystem() {
    if (BGM) BGM->SetMute(PlayerPrefsSystem::IsMuteBGM());
    const bool muteSound = PlayerPrefsSystem::IsMuteSound();
    for (Channel* c : {&Sound, &WaveSound, &SoundLoop, &SoundLoop_2})
        if (*c) (*c)->SetMute(muteSound);
}

// ---------------------------------------------------------------- music

void MusicSystem::PlayBGM(BGMName bgm, bool loop) {
    if (!BGM) return;
    // Asking for the current piece loads nothing: if it plays it goes on, if it stopped it is
    // started, and the loop argument is ignored.
    if (bgm == NowBGM) {
        if (!BGM->IsPlaying()) BGM->Play();
        return;
    }
    NowBGM = bgm;
    BGM->SetLoop(loop);
    PlayBGMRequest(bgm);
}

engine::Task<void> MusicSystem::PlayBGMRequest(BGMName bgm) {
    // The Ref turns empty when its object is destroyed, so self is tested after the await before
    // any member is touched.
    engine::Ref<MusicSystem> self(this);
    try {
        auto clip = co_await LoadClip(eBundle::BGM, std::string(EnumName(bgm)), kMusicExtension);
        if (!self || !BGM) co_return;
        AudioClipBGMTemp = clip;
        // A muted channel keeps the new clip and starts when the music is unmuted.
        if (AudioClipBGMTemp && AudioClipBGMTemp != BGM->Clip()) {
            BGM->SetClip(AudioClipBGMTemp);
            if (!BGM->Mute()) BGM->Play();
        }
        AudioClipBGMTemp.reset();
    } catch (const std::exception& e) {
        if (self) AudioClipBGMTemp.reset();
        ReportFailure(fmt::format("PlayBGM({})", EnumToString(bgm)), e);
    }
}

// ---------------------------------------------------------------- sounds

void MusicSystem::PlaySound(SoundName sound) {
    if (sound == SoundName::None) return;
    PlayOneShotRequest(std::string(EnumName(sound)), false);
}

void MusicSystem::PlaySound(const std::string& sound) { PlayOneShotRequest(sound, false); }

void MusicSystem::PlayWaveSound(const std::string& sound) { PlayOneShotRequest(sound, true); }

// The name is taken by value because the coroutine can outlive the caller's string. The wave flag
// picks the channel, and with it the volume that applies.
engine::Task<void> MusicSystem::PlayOneShotRequest(std::string sound, bool wave) {
    engine::Ref<MusicSystem> self(this);
    try {
        auto clip = co_await LoadClip(eBundle::Sound, sound, kSoundExtension);
        if (!self) co_return;
        // No await lies between filling temp and resetting it, so requests that overlap while
        // loading do not mix their clips.
        auto& temp = wave ? AudioClipWaveSoundTemp : AudioClipSoundTemp;
        Channel& channel = wave ? WaveSound : Sound;
        temp = clip;
        if (temp && channel) channel->PlayOneShot(temp);
        temp.reset();
    } catch (const std::exception& e) {
        ReportFailure(fmt::format("{}({})", wave ? "PlayWaveSound" : "PlaySound", sound), e);
    }
}

void MusicSystem::PlaySoundLoop(const std::string& sound) { PlayLoopRequest(sound, false); }

void MusicSystem::PlaySoundLoop_2(const std::string& sound) { PlayLoopRequest(sound, true); }

engine::Task<void> MusicSystem::PlayLoopRequest(std::string sound, bool second) {
    engine::Ref<MusicSystem> self(this);
    try {
        auto clip = co_await LoadClip(eBundle::Sound, sound, kSoundExtension);
        if (!self) co_return;
        auto& temp = second ? AudioClipSoundLoopTemp_2 : AudioClipSoundLoopTemp;
        Channel& channel = second ? SoundLoop_2 : SoundLoop;
        temp = clip;
        if (temp && channel) {
            channel->SetLoop(true);
            channel->SetClip(temp);
            channel->Play();
            channel->SetMute(false);
        }
        temp.reset();
    } catch (const std::exception& e) {
        ReportFailure(fmt::format("{}({})", second ? "PlaySoundLoop_2" : "PlaySoundLoop", sound), e);
    }
}

void MusicSystem::PlaySoundLoop(SoundName sound) {
    if (sound == SoundLoopNow) return;
    PlayNamedLoopRequest(sound);
}

engine::Task<void> MusicSystem::PlayNamedLoopRequest(SoundName sound) {
    engine::Ref<MusicSystem> self(this);
    try {
        auto clip = co_await LoadClip(eBundle::Sound, EnumToString(sound), kSoundExtension);
        if (!self) co_return;
        AudioClipSoundLoopTemp = clip;
        if (AudioClipSoundLoopTemp && SoundLoop) {
            SoundLoop->SetMute(false);
            SoundLoop->SetLoop(true);
            SoundLoop->SetClip(AudioClipSoundLoopTemp);
            SoundLoop->Play();
            // Recorded only once the loop has started, so after a failed load the same sound can
            // be asked for again.
            SoundLoopNow = sound;
        }
        AudioClipSoundLoopTemp.reset();
    } catch (const std::exception& e) {
        ReportFailure(fmt::format("PlaySoundLoop({})", EnumToString(sound)), e);
    }
}

void MusicSystem::StopSoundLoop() {
    // Cleared so that PlaySoundLoop accepts the same name again. A loop on SoundLoop_2 is not
    // touched.
    SoundLoopNow = SoundName::None;
    if (SoundLoop) SoundLoop->Stop();
}

void MusicSystem::SetLoopSoundMute(bool isMute) {
    // The player's sound setting wins: a muted game keeps its loops muted, and they end.
    const bool mute = PlayerPrefsSystem::IsMuteSound() || isMute;
    // With the player's sound on, isMute true gives mute on and looping off, so the current pass
    // runs out in silence. A later false restores both flags but does not call Play.
    for (Channel* c : {&SoundLoop, &SoundLoop_2}) {
        if (!*c) continue;
        (*c)->SetMute(mute);
        (*c)->SetLoop(!mute);
    }
}

// ---------------------------------------------------------------- settings

void MusicSystem::SetBGMMute(bool mute) {
    if (!BGM) return;
    BGM->SetMute(mute);
    PlayerPrefsSystem::SetIsMuteBGM(BGM->Mute());
    // Starts a clip that PlayBGMRequest set while the channel was muted; music already playing is
    // left running.
    if (!BGM->Mute() && !BGM->IsPlaying()) BGM->Play();
}

void MusicSystem::SetSoundMute(bool mute) {
    for (Channel* c : {&Sound, &WaveSound, &SoundLoop, &SoundLoop_2})
        if (*c) (*c)->SetMute(mute);
    // Saved before the event, so a listener that reads the setting finds the new value. With no
    // channel present, the stored value stays and is what the event carries.
    for (Channel* c : {&Sound, &WaveSound, &SoundLoop, &SoundLoop_2})
        if (*c) PlayerPrefsSystem::SetIsMuteSound((*c)->Mute());
    MuteEvent.Invoke(PlayerPrefsSystem::IsMuteSound());
}

// ---------------------------------------------------------------- volumes

void MusicSystem::SetBGMVolume(float volume) {
    if (BGM) BGM->SetVolume(volume);
}

// Computed from the default, not the current volume, so repeated calls do not add up: a default of
// 0.8 gives 0.4 however often it is lowered, and false brings back 0.8.
void MusicSystem::SetBGMVolumeDown(bool isDown) { SetBGMVolume(isDown ? DefaultBGMVolume * 0.5f : DefaultBGMVolume); }

void MusicSystem::SetVolumeDown(bool isDown) {
    const float k = isDown ? 0.5f : 1.0f;
    if (Sound) Sound->SetVolume(DefaultSoundVolume * k);
    if (WaveSound) WaveSound->SetVolume(DefaultWaveSoundVolume * k);
    if (SoundLoop) SoundLoop->SetVolume(DefaultSoundVolume * k);
    if (SoundLoop_2) SoundLoop_2->SetVolume(DefaultSoundVolume * k);
}

// Includes the music, which SetVolumeDown leaves alone. Both write the same effect volumes, so the
// later call wins.
void MusicSystem::SetVolumeZero(bool isZero) {
    if (BGM) BGM->SetVolume(isZero ? 0 : DefaultBGMVolume);
    for (Channel* c : {&Sound, &SoundLoop, &SoundLoop_2})
        if (*c) (*c)->SetVolume(isZero ? 0 : DefaultSoundVolume);
    if (WaveSound) WaveSound->SetVolume(isZero ? 0 : DefaultWaveSoundVolume);
}

void MusicSystem::SetSoundLoopVolumeZero(bool isZero) { SetSoundLoopVolume(isZero ? 0 : DefaultSoundVolume); }

void MusicSystem::SetSoundLoopVolume(float volume) {
    if (SoundLoop) SoundLoop->SetVolume(volume);
    if (SoundLoop_2) SoundLoop_2->SetVolume(volume);
}

void MusicSystem::SetWaveSoundVolume(float volume) {
    if (WaveSound) WaveSound->SetVolume(volume);
}

// ---------------------------------------------------------------- random picks

CatSoundName MusicSystem::RandomCatSoundName() const {
    // The cast needs members numbered from 0 without gaps, as CatSound1 = 0 to CatSound3 = 2 are.
    // The bound is a plain number, so it has to change together with the enum.
    return static_cast<CatSoundName>(engine::Engine::Current().random().Range(0, 3));
}

SuccessfulSoundName MusicSystem::RandomSuccessfulSoundName() const {
    return static_cast<SuccessfulSoundName>(engine::Engine::Current().random().Range(0, 3));
}

SuperMadSoundName MusicSystem::RandomSuperMadSoundName() const {
    return static_cast<SuperMadSoundName>(engine::Engine::Current().random().Range(0, 2));
}

}  // namespace sudsy
