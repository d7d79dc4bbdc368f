#pragma once
// The game's mixer: channels (each one clip at a time plus any number of overlapping one-shots,
// all following the channel's volume and mute), a limiter so the sum never clips, and a pause.
//
// Two threads meet here. The main thread sends commands (open/close a channel, volume, mute,
// loop, play, stop, one-shot) and reads back whether a channel still plays; the mixing thread
// (the sound device's callback, or the main thread itself when headless) calls Render. Commands
// wait in a queue that Render takes over under a short lock it only ever tries, never waits for;
// mixing itself runs without the lock and without allocating. Clips stay alive on the main
// side until Collect sees that the mixing side no longer reads them.
//
// Changes of volume and mute glide over 5 ms, and a stopped or replaced sound fades out over
// 5 ms, so nothing clicks.
//
// A streamed clip (AudioClip::Streamed) gets a stream of its own for every play (MusicStreamer.h):
// its head plays from the clip, the rest from the stream's ring. When the ring has nothing yet,
// that voice adds silence and holds its place until samples arrive; a stream whose file fails
// ends its play after what was decoded.
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/MusicStreamer.h"

namespace engine {

class Mixer {
public:
    static constexpr int kMaxChannels = 64;
    static constexpr int kMaxVoices = 128;
    // Frames over which a gain change or a fade-out completes (5 ms).
    static constexpr int kGlideFrames = kAudioSampleRate / 200;
    // The limiter holds the sum under this; beyond it a soft curve approaches, never reaches, 1.
    static constexpr float kLimit = 0.9f;

    Mixer();
    ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // ---- main thread ----
    // A free channel (volume 1, not muted, not looping), or -1 when all are taken.
    int OpenChannel();
    void CloseChannel(int channel);
    void SetVolume(int channel, float volume);  // clamped to 0..1
    void SetMute(int channel, bool mute);       // silences; the sound keeps running
    // Read when a clip reaches its end: clearing it lets the current pass finish, then stop.
    void SetLoop(int channel, bool loop);
    // Starts the clip from its beginning (what played before fades out); null just stops.
    void Play(int channel, std::shared_ptr<const AudioClip> clip);
    // Stops the channel's clip and its one-shots.
    void Stop(int channel);
    void PlayOneShot(int channel, std::shared_ptr<const AudioClip> clip, float volumeScale);
    // While paused the output is silence and every sound holds its place.
    void SetPaused(bool paused);
    // The channel's clip is playing (one-shots do not count).
    bool IsPlaying(int channel) const;
    // Lets go of clips and streams the mixing side has finished with; returns how many
    // one-shots were dropped for want of a free voice since the last call. Once a frame.
    // `report` hears, once per play, of a stream that ran dry (warning) or whose file failed
    // (error).
    int Collect(const std::function<void(std::string_view message, bool error)>& report = {});
    MusicStreamer& Streamer() { return streamer_; }

    // ---- mixing thread ----
    // Writes `frames` stereo frames (interleaved, 2 * frames floats).
    void Render(float* out, int frames);

private:
    enum class Op : uint8_t { Open, Close, Volume, Mute, Loop, Play, Stop, OneShot, Pause };
    struct Command {
        Op op;
        int channel;
        float value;
        bool flag;
        uint32_t generation;
        const AudioClip* clip;
        MusicStream* stream = nullptr;
    };
    struct Voice {
        const AudioClip* clip = nullptr;  // null: free
        int channel = -1;                 // -1 once released from its channel
        int64_t position = 0;
        float scale = 1;
        float fade = 1;          // while releasing: falls to 0, then the voice is freed
        float releaseGain = 0;   // the gain it had when released
        uint32_t generation = 0; // of the Play that started it (0 for one-shots)
        bool main = false;
        MusicStream* stream = nullptr;  // a streamed clip's play
        int64_t pass = 0;               // times round the clip so far
    };
    struct Channel {
        bool open = false;
        float volume = 1;
        bool mute = false;
        bool loop = false;
        float gain = 1;       // current, gliding towards the target
        float gainStart = 1;  // per render: where the glide starts
        int glideFrames = 0;  // per render: frames until it arrives
        int mainVoice = -1;
    };
    struct MainSide {
        bool open = false;
        bool playing = false;
        uint32_t generation = 0;
    };

    void Send(const Command& command);
    void Retain(std::shared_ptr<const AudioClip> clip);
    MusicStream* StartStream(const AudioClip& clip);
    void ReportStream(MusicStream& stream, const std::function<void(std::string_view, bool)>& report);
    void Apply(const Command& c);
    int FreeVoice();
    void Release(int voice);
    void ReleaseChannelVoices(int channel);
    void PublishInUse();
    float GainAt(const Channel& ch, int frame) const;
    void MixVoice(Voice& v, float* out, int frames);
    // The same over one kind of sample; each sample counts `unit` times its value.
    template <class Sample>
    void MixSamples(Voice& v, const Sample* samples, float unit, float* out, int frames);
    template <class Sample>
    void MixStream(Voice& v, const Sample* head, const Sample* ring, float unit, float* out, int frames);
    // Adds `run` frames from `src` at out frame `at` with the voice's gain; fewer when a
    // released voice fades out on the way.
    template <class Sample>
    int AddRun(Voice& v, const Sample* src, float unit, float* out, int at, int run);
    // The voice has played its clip out.
    void EndVoice(Voice& v);
    void Limit(float* out, int frames);

    // main thread only
    MainSide main_[kMaxChannels];
    std::vector<std::shared_ptr<const AudioClip>> retained_;
    std::vector<const AudioClip*> collectScratch_;
    std::vector<std::shared_ptr<MusicStream>> retainedStreams_;
    std::vector<const MusicStream*> streamScratch_;

    // shared, under lock_
    std::mutex lock_;
    std::vector<Command> queue_;
    std::vector<const AudioClip*> inUse_;  // every clip the mixing side may still read
    std::vector<const MusicStream*> streamsInUse_;

    // mixing side only
    std::vector<Command> applying_;
    Channel channels_[kMaxChannels];
    Voice voices_[kMaxVoices];
    bool paused_ = false;
    float limiterGain_ = 1;

    // published by the mixing side
    std::atomic<uint32_t> finished_[kMaxChannels];
    std::atomic<int> dropped_{0};

    MusicStreamer streamer_;  // last: its worker stops first
};

}  // namespace engine
