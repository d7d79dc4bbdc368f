/*
 * Turns play, stop and volume calls into mixed stereo blocks. The public setters check the channel
 * against main_, queue a Command and return. Render takes the queued commands over, Apply changes
 * channels_ and voices_ with them, and each busy voice then adds its samples to the block through
 * MixSamples or MixStream, before Limit scales the sum. The way back is finished_ for plays that
 * ended, dropped_ for sounds without a voice, and the in-use lists, from which Collect learns what
 * it may free.
 */
#include "engine/audio/Mixer.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

namespace engine {

namespace {
// Gain moved per frame. A full swing from 0 to 1 takes kGlideFrames, a smaller change
// proportionally less: from 1 to 0.5 takes half of them.
constexpr float kGlideStep = 1.0f / static_cast<float>(Mixer::kGlideFrames);
// The limiter lets go with a 50 ms time constant once the peak has passed.
const float kLimiterRelease = 1.0f - std::exp(-1.0f / (0.05f * kAudioSampleRate));
}  // namespace

// Room is set aside here so the mixing side need not allocate: at most kMaxVoices entries go into
// each in-use list, and queue_ and applying_ keep their capacity as they swap. A queue longer than
// 256 grows in Send, on the main thread.
Mixer::Mixer() {
    queue_.reserve(256);
    applying_.reserve(256);
    inUse_.reserve(kMaxVoices);
    collectScratch_.reserve(kMaxVoices + 256);
    retained_.reserve(64);
    streamsInUse_.reserve(kMaxVoices);
    streamScratch_.reserve(kMaxVoices + 256);
    retainedStreams_.reserve(16);
    for (auto& f : finished_) f.store(0, std::memory_order_relaxed);
}

Mixer::~Mixer() = default;

// ---------------------------------------------------------------- main thread

void Mixer::Send(const Command& command) {
    // If Render finds the lock taken here, it mixes on with the old state and picks the command up
    // at a later block, still in the order sent.
    std::lock_guard guard(lock_);
    queue_.push_back(command);
}

// Commands and voices carry bare pointers, so this reference is what keeps a clip alive once the
// caller drops its own. One entry serves every play of the same clip.
void Mixer::Retain(std::shared_ptr<const AudioClip> clip) {
    for (const auto& kept : retained_)
        if (kept == clip) return;
    retained_.push_back(std::move(clip));
}

// Each play gets a new stream, as two plays of one clip read at different places. Null means the
// clip is played from its own samples alone.
MusicStream* Mixer::StartStream(const AudioClip& clip) {
    if (!clip.Streamed()) return nullptr;
    retainedStreams_.push_back(streamer_.Start(clip.Streamed()));
    return retainedStreams_.back().get();
}

int Mixer::OpenChannel() {
    for (int i = 0; i < kMaxChannels; ++i) {
        if (main_[i].open) continue;
        // The generation is left as it was, so the next Play gets another number than the one
        // finished_ may still hold from the channel's previous use.
        main_[i].open = true;
        main_[i].playing = false;
        Send({Op::Open, i, 0, false, 0, nullptr});
        return i;
    }
    return -1;
}

void Mixer::CloseChannel(int channel) {
    if (channel < 0 || channel >= kMaxChannels || !main_[channel].open) return;
    main_[channel].open = false;
    main_[channel].playing = false;
    Send({Op::Close, channel, 0, false, 0, nullptr});
}

void Mixer::SetVolume(int channel, float volume) {
    if (channel < 0 || channel >= kMaxChannels || !main_[channel].open) return;
    // NaN would pass through clamp and spread into the gain, so it becomes 0, and so does
    // infinity; a finite 1.7 becomes 1.
    const float v = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
    Send({Op::Volume, channel, v, false, 0, nullptr});
}

void Mixer::SetMute(int channel, bool mute) {
    if (channel < 0 || channel >= kMaxChannels || !main_[channel].open) return;
    Send({Op::Mute, channel, 0, mute, 0, nullptr});
}

// The flag belongs to the channel and outlasts the clip: a later Play keeps it until it is changed
// or the channel is opened anew.
void Mixer::SetLoop(int channel, bool loop) {
    if (channel < 0 || channel >= kMaxChannels || !main_[channel].open) return;
    Send({Op::Loop, channel, 0, loop, 0, nullptr});
}

void Mixer::Play(int channel, std::shared_ptr<const AudioClip> clip) {
    if (channel < 0 || channel >= kMaxChannels || !main_[channel].open) return;
    // Null goes further than a replacement: Stop also fades the channel's one-shots, while a new
    // clip releases just the main voice.
    if (!clip) {
        Stop(channel);
        return;
    }
    MainSide& m = main_[channel];
    // Set before the mixing side has seen the command, so IsPlaying is true straight after Play.
    m.playing = true;
    // Never 0, so a fresh channel's "finished 0" cannot match a real play.
    if (++m.generation == 0) ++m.generation;
    // Taken before Retain moves the shared pointer away.
    const AudioClip* raw = clip.get();
    MusicStream* stream = StartStream(*clip);
    Retain(std::move(clip));
    Send({Op::Play, channel, 0, false, m.generation, raw, stream});
}

void Mixer::Stop(int channel) {
    if (channel < 0 || channel >= kMaxChannels || !main_[channel].open) return;
    main_[channel].playing = false;
    Send({Op::Stop, channel, 0, false, 0, nullptr});
}

void Mixer::PlayOneShot(int channel, std::shared_ptr<const AudioClip> clip, float volumeScale) {
    if (channel < 0 || channel >= kMaxChannels || !main_[channel].open || !clip) return;
    // There is no upper bound: a scale of 2 doubles the sound and leaves the sum to the limiter.
    const float scale = std::isfinite(volumeScale) ? std::max(volumeScale, 0.0f) : 0.0f;
    const AudioClip* raw = clip.get();
    MusicStream* stream = StartStream(*clip);
    Retain(std::move(clip));
    Send({Op::OneShot, channel, scale, false, 0, raw, stream});
}

void Mixer::SetPaused(bool paused) { Send({Op::Pause, -1, 0, paused, 0, nullptr}); }

bool Mixer::IsPlaying(int channel) const {
    if (channel < 0 || channel >= kMaxChannels) return false;
    const MainSide& m = main_[channel];
    // Comparing numbers keeps a late finish from ending the wrong play: if play 4 runs out just as
    // play 5 is sent, finished_ holds 4, which is not 5, and the channel still counts as playing.
    return m.open && m.playing && finished_[channel].load(std::memory_order_acquire) != m.generation;
}

int Mixer::Collect(const std::function<void(std::string_view, bool)>& report) {
    {
        // Queued commands count as use too. Render moves them out and publishes its voices under
        // one hold of the lock, so a clip on its way from queue to voice shows up in one list or
        // the other.
        std::lock_guard guard(lock_);
        collectScratch_.assign(inUse_.begin(), inUse_.end());
        streamScratch_.assign(streamsInUse_.begin(), streamsInUse_.end());
        for (const Command& c : queue_) {
            if (c.clip) collectScratch_.push_back(c.clip);
            if (c.stream) streamScratch_.push_back(c.stream);
        }
    }
    // Done after the lock is released, so that freeing a large clip does not hold back Render's
    // commands.
    std::erase_if(retained_, [this](const std::shared_ptr<const AudioClip>& clip) {
        return std::find(collectScratch_.begin(), collectScratch_.end(), clip.get()) == collectScratch_.end();
    });
    std::erase_if(retainedStreams_, [&](const std::shared_ptr<MusicStream>& stream) {
        ReportStream(*stream, report);  // before it goes, so a play that failed and ended is still told
        if (std::find(streamScratch_.begin(), streamScratch_.end(), stream.get()) != streamScratch_.end()) return false;
        streamer_.Forget(stream.get());
        return true;
    });
    return dropped_.exchange(0, std::memory_order_relaxed);
}

void Mixer::ReportStream(MusicStream& stream, const std::function<void(std::string_view, bool)>& report) {
    if (!report) return;
    if (!stream.failureReported && stream.Failed()) {
        stream.failureReported = true;
        report(fmt::format("Audio: the music '{}' stopped, its file failed: {}", stream.File().where, stream.Failure()),
               true);
    }
    if (!stream.drynessReported && !stream.Failed() && stream.SilentFrames() > 0) {
        stream.drynessReported = true;
        report(fmt::format("Audio: the music '{}' was not decoded in time and plays silence until it catches up",
                           stream.File().where),
               false);
    }
}

// ---------------------------------------------------------------- mixing side

int Mixer::FreeVoice() {
    for (int i = 0; i < kMaxVoices; ++i)
        if (!voices_[i].clip) return i;
    return -1;
}

void Mixer::Release(int index) {
    Voice& v = voices_[index];
    // Already released: going on would index channels_ with -1 and start the fade again.
    if (v.channel < 0) return;
    Channel& ch = channels_[v.channel];
    if (v.main && ch.mainVoice == index) ch.mainVoice = -1;
    // The gain is copied because the channel may be reused while this voice fades. It is the
    // current gain, not the target, so a release in mid-glide makes no jump: gain 0.5 and scale
    // 0.8 fade from 0.4.
    v.releaseGain = ch.gain * v.scale;
    v.channel = -1;
    v.fade = 1;
}

void Mixer::ReleaseChannelVoices(int channel) {
    for (int i = 0; i < kMaxVoices; ++i)
        if (voices_[i].clip && voices_[i].channel == channel) Release(i);
}

void Mixer::Apply(const Command& c) {
    // Handled before the channel lookup, since a pause carries channel -1.
    if (c.op == Op::Pause) {
        paused_ = c.flag;
        return;
    }
    Channel& ch = channels_[c.channel];
    switch (c.op) {
        case Op::Open: ch = Channel{}; ch.open = true; break;
        case Op::Close: ReleaseChannelVoices(c.channel); ch.open = false; ch.mainVoice = -1; break;
        case Op::Volume: ch.volume = c.value; break;
        case Op::Mute: ch.mute = c.flag; break;
        case Op::Loop: ch.loop = c.flag; break;
        case Op::Stop: ReleaseChannelVoices(c.channel); break;
        case Op::Play:
        case Op::OneShot: {
            const bool isMain = c.op == Op::Play;
            if (isMain && ch.mainVoice >= 0) Release(ch.mainVoice);
            // A channel that is silent starts at its target gain instead of gliding to it.
            bool sounding = false;
            for (const Voice& v : voices_) sounding = sounding || (v.clip && v.channel == c.channel);
            // Voices just released do not count as sounding, having their own releaseGain, so this
            // jump of the channel's gain is not heard in them.
            if (!sounding) ch.gain = ch.mute ? 0.0f : ch.volume;
            const int index = c.clip->Frames() > 0 ? FreeVoice() : -1;
            if (index < 0) {
                // With no voice to end later, the play is reported finished now; otherwise
                // IsPlaying would stay true until the next Stop, Play or close.
                if (isMain) finished_[c.channel].store(c.generation, std::memory_order_release);
                if (c.clip->Frames() > 0) dropped_.fetch_add(1, std::memory_order_relaxed);
                break;
            }
            voices_[index] = Voice{c.clip, c.channel, 0, isMain ? 1.0f : c.value, 1, 0, c.generation, isMain, c.stream, 0};
            if (isMain) ch.mainVoice = index;
            break;
        }
        case Op::Pause: break;
    }
}

// The caller must hold lock_. Fading voices are listed as well, because they still read their
// clips.
void Mixer::PublishInUse() {
    inUse_.clear();
    streamsInUse_.clear();
    for (const Voice& v : voices_) {
        if (v.clip) inUse_.push_back(v.clip);
        if (v.stream) streamsInUse_.push_back(v.stream);
    }
}

// Counts from the block's first frame, which already moves one step. With 240 glide frames, going
// from 1 to 0.5, frame 59 gives 1 - 60/240 = 0.75 and frame 119 onwards gives exactly 0.5.
float Mixer::GainAt(const Channel& ch, int frame) const {
    const float target = ch.mute ? 0.0f : ch.volume;
    const float delta = target - ch.gainStart;
    const float travelled = static_cast<float>(frame + 1) * kGlideStep;
    if (std::fabs(delta) <= travelled) return target;
    return ch.gainStart + std::copysign(travelled, delta);
}

void Mixer::MixVoice(Voice& v, float* out, int frames) {
    // Floats count as they are (a unit of exactly 1 changes no product), 16-bit samples scaled.
    if (v.stream) {
        // The clip's sample type picks the ring too, as a stream allocates only the buffer that
        // matches its file.
        if (const int16_t* pcm = v.clip->Pcm16Samples())
            MixStream(v, pcm, v.stream->Pcm16(), kPcm16Scale, out, frames);
        else
            MixStream(v, v.clip->FloatSamples(), v.stream->Floats(), 1.0f, out, frames);
    } else if (const int16_t* pcm = v.clip->Pcm16Samples()) {
        MixSamples(v, pcm, kPcm16Scale, out, frames);
    } else {
        MixSamples(v, v.clip->FloatSamples(), 1.0f, out, frames);
    }
}

void Mixer::EndVoice(Voice& v) {
    // A released voice skips this: its channel may already have a new main voice, whose index and
    // finish must not be touched.
    if (v.main && v.channel >= 0) {
        channels_[v.channel].mainVoice = -1;
        finished_[v.channel].store(v.generation, std::memory_order_release);
    }
    v.clip = nullptr;
    v.stream = nullptr;
}

// Adds to what other voices have put in the block. A result below run means the fade reached 0,
// and both callers rely on that to stop.
template <class Sample>
int Mixer::AddRun(Voice& v, const Sample* src, float unit, float* out, int at, int run) {
    float* dst = out + static_cast<ptrdiff_t>(at) * 2;
    if (v.channel < 0) {  // released: fading out
        for (int j = 0; j < run; ++j) {
            v.fade -= kGlideStep;
            if (v.fade <= 0) return j;
            const float gain = v.releaseGain * v.fade * unit;
            dst[2 * j] += static_cast<float>(src[2 * j]) * gain;
            dst[2 * j + 1] += static_cast<float>(src[2 * j + 1]) * gain;
        }
        return run;
    }
    // The gain glides for the block's first frames, then holds.
    const Channel& ch = channels_[v.channel];
    const float steady = (ch.mute ? 0.0f : ch.volume) * v.scale * unit;
    int j = 0;
    // Glide frames count from the block's start, not the run's: with glideFrames 120 and a run
    // starting at 100, 20 frames glide and the rest are steady.
    for (; j < run && at + j < ch.glideFrames; ++j) {
        const float gain = GainAt(ch, at + j) * v.scale * unit;
        dst[2 * j] += static_cast<float>(src[2 * j]) * gain;
        dst[2 * j + 1] += static_cast<float>(src[2 * j + 1]) * gain;
    }
    for (; j < run; ++j) {
        dst[2 * j] += static_cast<float>(src[2 * j]) * steady;
        dst[2 * j + 1] += static_cast<float>(src[2 * j + 1]) * steady;
    }
    return run;
}

template <class Sample>
void Mixer::MixSamples(Voice& v, const Sample* samples, float unit, float* out, int frames) {
    // Above 0, because Apply gives empty clips no voice; a looping clip of length 0 would keep
    // this loop from ending.
    const int64_t length = v.clip->Frames();
    for (int i = 0; i < frames;) {
        // A run up to the block's end or the clip's, whichever comes first.
        const int run = static_cast<int>(std::min<int64_t>(frames - i, length - v.position));
        const int added = AddRun(v, samples + v.position * 2, unit, out, i, run);
        i += added;
        v.position += added;
        if (added < run) break;  // faded out
        if (v.position < length) continue;
        if (v.main && v.channel >= 0 && channels_[v.channel].loop) {
            v.position = 0;
            continue;
        }
        break;
    }
    if (v.position >= length || (v.channel < 0 && v.fade <= 0)) EndVoice(v);  // played or faded out
}

template <class Sample>
void Mixer::MixStream(Voice& v, const Sample* head, const Sample* ring, float unit, float* out, int frames) {
    MusicStream& stream = *v.stream;
    const int64_t headFrames = v.clip->HeadFrames();
    for (int i = 0; i < frames;) {
        const Sample* src;
        int64_t ready;
        bool fromRing = false;
        // The stream skips the head on its first pass only. After going back to the start its ring
        // holds the whole file, so later passes read everything from there.
        if (v.pass == 0 && v.position < headFrames) {
            src = head + v.position * 2;
            ready = headFrames - v.position;
        } else {
            const MusicStream::Readable r = stream.Peek();
            if (r.state == MusicStream::State::PassEnd) {
                // The mark has to be taken, or Peek would report the same end again.
                stream.TakePassEnd();
                if (v.main && v.channel >= 0 && channels_[v.channel].loop) {
                    v.position = 0;
                    ++v.pass;
                    continue;
                }
                EndVoice(v);
                return;
            }
            if (r.state == MusicStream::State::Finished) {  // its file failed
                EndVoice(v);
                return;
            }
            if (r.state == MusicStream::State::Dry) {
                // Silence for what is missing; the voice holds its place until samples arrive.
                stream.CountSilence(frames - i);
                return;
            }
            src = ring + r.offset * 2;
            ready = r.frames;
            fromRing = true;
        }
        const int run = static_cast<int>(std::min<int64_t>(frames - i, ready));
        const int added = AddRun(v, src, unit, out, i, run);
        // Comes after AddRun has read the samples, since it hands their space back to the producer
        // to overwrite.
        if (fromRing) stream.Consume(added);
        i += added;
        v.position += added;
        if (added < run) {  // faded out
            EndVoice(v);
            return;
        }
    }
}

void Mixer::Limit(float* out, int frames) {
    float g = limiterGain_;
    for (int i = 0; i < frames; ++i) {
        float& l = out[2 * i];
        float& r = out[2 * i + 1];
        const float peak = std::max(std::fabs(l), std::fabs(r));
        if (!(peak <= 1e30f)) {  // a broken sample (NaN, infinity) must not poison the gain
            l = r = 0;
            continue;
        }
        const float wanted = peak > kLimit ? kLimit / peak : 1.0f;
        // The gain drops at once but recovers slowly: a peak of 1.8 sets it to 0.9 / 1.8 = 0.5 on
        // that very frame. Both sides share it, which keeps the stereo balance.
        g = wanted < g ? wanted : g + (wanted - g) * kLimiterRelease;
        l *= g;
        r *= g;
    }
    limiterGain_ = g;
}

void Mixer::Render(float* out, int frames) {
    if (lock_.try_lock()) {
        applying_.swap(queue_);
        for (const Command& c : applying_) Apply(c);
        applying_.clear();
        PublishInUse();
        lock_.unlock();
    }
    std::fill(out, out + static_cast<ptrdiff_t>(frames) * 2, 0.0f);
    // Commands were applied above even while paused, which is how the one that ends the pause gets
    // through.
    if (paused_ || frames <= 0) return;
    streamer_.FillNow();  // offline only: with a device the worker keeps the streams filled

    // The glide is fixed once per block, before any voice is mixed, so all voices of a channel
    // follow the same ramp.
    for (Channel& ch : channels_) {
        ch.gainStart = ch.gain;
        const float distance = std::fabs((ch.mute ? 0.0f : ch.volume) - ch.gain);
        ch.glideFrames = static_cast<int>(std::ceil(distance / kGlideStep));
    }
    for (Voice& v : voices_)
        if (v.clip) MixVoice(v, out, frames);
    // Moved on only after the voices are mixed, to the gain of the block's last frame, so the next
    // block continues one step further.
    for (Channel& ch : channels_)
        if (ch.open) ch.gain = GainAt(ch, frames - 1);
    Limit(out, frames);

    // Drops voices that ended in this block. If the lock is busy the older list stays, which
    // merely keeps some clips alive a little longer.
    if (lock_.try_lock()) {
        PublishInUse();
        lock_.unlock();
    }
}

}  // namespace engine
