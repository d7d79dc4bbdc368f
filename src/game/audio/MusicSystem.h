#pragma once
// All music and sound of the game on five fixed channels: background music, one-shot sounds,
// one-shot wave sounds of the big strike, and two looping channels for the mad phases.
//
// Clips are asked of the resource station by name (music in group BGM as ".mp3", sounds in
// group Sound as ".wav"); everything is preloaded, so a request is answered from the cache
// within the call. The music playing is remembered, so asking for it again does not restart it.
// The player's two mute settings (music, sound) are applied from and stored in the preference
// store. The volume operations halve or silence channels while popups are open.
//
// One scene object for the whole run (SingletonMono); it survives scene loads. Channels not
// given in scene data are created on its node with the default settings.
#include <memory>
#include <string>
#include <string_view>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"
#include "game/audio/BGMName.h"
#include "game/audio/CatSoundName.h"
#include "game/audio/MuteEvent.h"
#include "game/audio/SoundName.h"
#include "game/audio/SuccessfulSoundName.h"
#include "game/audio/SuperMadSoundName.h"
#include "game/core/SingletonMono.h"

namespace engine {
template <class T>
class Task;
}

namespace sudsy {

class MusicSystem final : public SingletonMono<MusicSystem> {
public:
    static constexpr std::string_view kTypeName = "MusicSystem";

    MusicSystem();

    // ---- channels (from scene data, or created on this node) ----
    engine::Ref<engine::AudioSource> BGM;
    engine::Ref<engine::AudioSource> Sound;
    engine::Ref<engine::AudioSource> SoundLoop;
    engine::Ref<engine::AudioSource> SoundLoop_2;
    engine::Ref<engine::AudioSource> WaveSound;

    // ---- state ----
    float DefaultBGMVolume = 1;
    float DefaultSoundVolume = 1;  // also the loop channels' reference volume
    float DefaultWaveSoundVolume = 1;
    BGMName NowBGM = BGMName::None;
    sudsy::MuteEvent MuteEvent;  // raised with the new sound-mute state
    std::shared_ptr<engine::AudioClip> AudioClipBGMTemp, AudioClipSoundTemp, AudioClipWaveSoundTemp,
        AudioClipSoundLoopTemp;
    SoundName SoundLoopNow = SoundName::None;
    std::shared_ptr<engine::AudioClip> AudioClipSoundLoopTemp_2;

    // ---- music ----
    // The same music asked again never restarts; a stopped channel is started again.
    void PlayBGM(BGMName bgm, bool loop = true);

    // ---- sounds ----
    void PlaySound(SoundName sound);  // nothing for None
    void PlaySound(const std::string& sound);
    void PlayWaveSound(const std::string& sound);
    void PlaySoundLoop(SoundName sound);  // nothing when it is already SoundLoopNow
    void PlaySoundLoop(const std::string& sound);
    void PlaySoundLoop_2(const std::string& sound);
    void StopSoundLoop();
    // With the sound setting muted both loops stay muted whatever is asked.
    void SetLoopSoundMute(bool isMute);

    // ---- settings ----
    void SetBGMMute(bool mute);    // stores IsMuteBGM
    void SetSoundMute(bool mute);  // stores IsMuteSound, raises MuteEvent

    // ---- volumes ----
    void SetBGMVolume(float volume);
    void SetBGMVolumeDown(bool isDown);
    void SetVolumeDown(bool isDown);
    void SetVolumeZero(bool isZero);
    void SetSoundLoopVolumeZero(bool isZero);
    void SetSoundLoopVolume(float volume);
    void SetWaveSoundVolume(float volume);

    // ---- random picks (the engine's generator) ----
    CatSoundName RandomCatSoundName() const;
    SuccessfulSoundName RandomSuccessfulSoundName() const;
    SuperMadSoundName RandomSuperMadSoundName() const;

    // Applies the stored mute settings to the channels.
    void SetMusicSystem();
    void WaitInitializing() {}

    void Awake() override;

private:
    using Channel = engine::Ref<engine::AudioSource>;
    void EnsureChannel(Channel& channel);
    engine::Task<void> PlayBGMRequest(BGMName bgm);
    engine::Task<void> PlayOneShotRequest(std::string sound, bool wave);
    engine::Task<void> PlayLoopRequest(std::string sound, bool second);
    engine::Task<void> PlayNamedLoopRequest(SoundName sound);
};

}  // namespace sudsy
