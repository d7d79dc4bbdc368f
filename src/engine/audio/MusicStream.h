#pragma once
// One play of a streamed clip: its own open decoder and a ring of half a second of samples in
// the clip's form, decoded ahead by a producer (the streaming worker, or the mixing thread itself
// when mixing offline) and read by the mixer. The clip's head plays from memory while the
// producer opens the file and decodes on from the head's end.
//
// The producer always reads on through the end of the file to its start again, so a loop has no
// gap; where a pass of the file ends is marked in the ring, and the mixer decides there whether
// to go on (looping) or stop. One producer and one consumer, no locks: the mixing side never
// waits, allocates or decodes. When the ring is empty the mixer plays silence and counts it; a
// file that fails mid-play ends the play after what was decoded.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {

class SoundFileReader;

class MusicStream {
public:
    static constexpr int64_t kBufferFrames = kAudioSampleRate / 2;

    explicit MusicStream(std::shared_ptr<const MusicFile> file);
    ~MusicStream();
    MusicStream(const MusicStream&) = delete;
    MusicStream& operator=(const MusicStream&) = delete;

    const MusicFile& File() const { return *file_; }

    // ---- producer ----
    // Decodes until the ring is full, the file has failed, or the consumer must first take a
    // pass end; returns the frames decoded. Never throws.
    int64_t Fill();

    // ---- consumer ----
    enum class State : uint8_t { Ready, PassEnd, Dry, Finished };
    struct Readable {
        State state;
        int64_t offset;  // frame index in the ring of the first ready frame
        int64_t frames;  // ready frames from there, up to the ring's wrap or the pass end
    };
    Readable Peek() const;
    void Consume(int64_t frames);
    void TakePassEnd();
    void CountSilence(int64_t frames) { silent_.fetch_add(frames, std::memory_order_relaxed); }
    // The ring, in the clip's sample form (the other is null).
    const int16_t* Pcm16() const { return pcm16_.empty() ? nullptr : pcm16_.data(); }
    const float* Floats() const { return float_.empty() ? nullptr : float_.data(); }

    // ---- any thread ----
    int64_t SilentFrames() const { return silent_.load(std::memory_order_relaxed); }
    int64_t Buffered() const;
    // Set once the producer has given up on the file; Failure() then says why.
    bool Failed() const { return failed_.load(std::memory_order_acquire); }
    const std::string& Failure() const { return failure_; }

    // Main thread: whether the dry spell and the failure have been logged.
    bool drynessReported = false;
    bool failureReported = false;

private:
    static constexpr uint32_t kMaxPassEnds = 4;
    template <class Sample>
    int64_t FillWith(Sample* ring);
    void Open();

    std::shared_ptr<const MusicFile> file_;
    std::unique_ptr<SoundFileReader> reader_;  // producer only
    int64_t passFrames_ = 0;                   // producer only: frames of this pass of the file so far
    std::vector<int16_t> pcm16_;
    std::vector<float> float_;
    std::atomic<int64_t> written_{0};  // frames ever written (producer) ...
    std::atomic<int64_t> read_{0};     // ... and read (consumer)
    std::atomic<int64_t> passEnds_[kMaxPassEnds];
    std::atomic<uint32_t> passEndsWritten_{0};
    std::atomic<uint32_t> passEndsRead_{0};
    std::atomic<bool> done_{false};  // the producer writes nothing more
    std::atomic<bool> failed_{false};
    std::string failure_;  // written before failed_
    std::atomic<int64_t> silent_{0};
};

// Opens and checks a music file at load: reads its head (the first buffer) and gives the
// streamed clip, or the whole clip when the file ends within the head. Throws AssetError
// naming `where`.
std::shared_ptr<AudioClip> OpenMusicClip(SoundFileReader& reader, const std::filesystem::path& file,
                                         std::string_view where);

}  // namespace engine
