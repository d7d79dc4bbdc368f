#pragma once
// One audio channel on a node: a clip, its volume, mute and loop flag, play/stop, and
// overlapping one-shots that follow the channel's volume and mute.
//
//  - Mute silences without stopping: the clip keeps running, and unmuting brings it back at
//    the place it has reached.
//  - The loop flag is read when the clip reaches its end, so clearing it while the clip plays
//    lets that pass finish and then stop.
//  - Giving the channel another clip stops what it was playing; Play starts the clip from the
//    beginning; Stop also ends the channel's one-shots, and so does disabling the component.
//  - IsPlaying is about the channel's clip; one-shots do not count.
#include <memory>
#include <string_view>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace engine {

class Mixer;

class AudioSource final : public Component {
public:
    static constexpr std::string_view kTypeName = "AudioSource";
    std::string_view TypeName() const override { return kTypeName; }

    AudioSource() = default;
    ~AudioSource() override;

    const std::shared_ptr<AudioClip>& Clip() const { return clip_; }
    void SetClip(std::shared_ptr<AudioClip> clip);
    float Volume() const { return volume_; }
    void SetVolume(float volume);  // clamped to 0..1
    bool Mute() const { return mute_; }
    void SetMute(bool mute);
    bool Loop() const { return loop_; }
    void SetLoop(bool loop);
    bool PlayOnAwake() const { return playOnAwake_; }
    void SetPlayOnAwake(bool play) { playOnAwake_ = play; }

    void Play();
    void Stop();
    bool IsPlaying() const;
    void PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale = 1.0f);

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    // The mixer channel, opened on first need; -1 when the mixer has none left (logged).
    int Channel();
    void CloseChannel();
    bool CanPlay(std::string_view what);

    std::shared_ptr<AudioClip> clip_;
    float volume_ = 1;
    bool mute_ = false;
    bool loop_ = false;
    bool playOnAwake_ = false;
    int channel_ = -1;
    Mixer* mixer_ = nullptr;
    uint64_t engineSerial_ = 0;
};

}  // namespace engine
