#pragma once
// One open sound file (libsndfile) read as device frames: two channels, mono spread to both
// sides, more than two keeping the first two, samples that are not numbers silenced and levels
// beyond full scale clipped. The rate stays the file's own; resampling is the whole-clip
// decoder's business. Both the decoder that reads a clip whole and the music streams read
// through this, so a streamed clip gives exactly the samples of the same clip decoded whole.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class SoundFileReader {
public:
    // Throw AssetError naming `where` when the file cannot be opened or read as sound. The bytes
    // of OpenBytes must outlive the reader.
    static std::unique_ptr<SoundFileReader> OpenFile(const std::filesystem::path& file, std::string_view where);
    static std::unique_ptr<SoundFileReader> OpenBytes(std::string_view bytes, std::string_view where);
    ~SoundFileReader();
    SoundFileReader(const SoundFileReader&) = delete;
    SoundFileReader& operator=(const SoundFileReader&) = delete;

    int Channels() const { return channels_; }
    int Rate() const { return rate_; }
    // What the header says; compressed formats may only estimate it.
    int64_t HeaderFrames() const { return headerFrames_; }
    // Sources of more than 16 bits a sample keep floats; 16-bit, 8-bit and compressed ones
    // (whose decoders add nothing a 16-bit sample cannot hold) are read as 16-bit samples.
    bool FinerThan16Bits() const { return finer_; }

    // Up to `frames` stereo frames into `out` (2 * frames values); 0 at the end of the file.
    // Throws AssetError naming the file when decoding fails.
    int64_t Read(int16_t* out, int64_t frames);
    int64_t Read(float* out, int64_t frames);
    // Goes to frame `frame` of the file; false (nothing changed) when the file cannot seek.
    bool Seek(int64_t frame);

private:
    struct Handle;
    SoundFileReader(std::unique_ptr<Handle> handle, std::string_view where);
    void CheckError();

    std::unique_ptr<Handle> handle_;
    std::string where_;
    int channels_ = 0;
    int rate_ = 0;
    int64_t headerFrames_ = 0;
    bool finer_ = false;
    bool pcm16_ = false;              // stored as 16-bit samples: read as they are
    std::vector<int16_t> shortBlock_; // one block of the file's own channels
    std::vector<float> floatBlock_;
};

}  // namespace engine
