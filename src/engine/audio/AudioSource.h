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

    // The channel's clip (may be null).
    const std::shared_ptr<AudioClip>& Clip() const { return clip_; }
    // Another clip stops what the channel plays; the same clip again changes nothing.
    void SetClip(std::shared_ptr<AudioClip> clip);
    // The channel's volume, 0..1, for its clip and its one-shots.
    float Volume() const { return volume_; }
    // Clamped to 0..1 (not a number: 0); glides over 5 ms.
    void SetVolume(float volume);
    // Whether the channel is silenced (its sounds keep running).
    bool Mute() const { return mute_; }
    void SetMute(bool mute);
    // Whether the clip starts again at its end.
    bool Loop() const { return loop_; }
    void SetLoop(bool loop);
    // Whether enabling the component plays its clip.
    bool PlayOnAwake() const { return playOnAwake_; }
    void SetPlayOnAwake(bool play) { playOnAwake_ = play; }

    // Plays the clip from its beginning; on a disabled source it only warns.
    void Play();
    // Stops the clip and the one-shots.
    void Stop();
    // Whether the channel's clip is playing (one-shots do not count).
    bool IsPlaying() const;
    // Plays `clip` once over whatever the channel plays, at volumeScale times the channel's
    // volume; a null clip or a disabled source only warns.
    void PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale = 1.0f);

    // Plays the clip when PlayOnAwake is set.
    void OnEnable() override;
    // Stops the channel.
    void OnDisable() override;
    // Gives the mixer channel back.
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
