/*
 * Decodes a sound file, from disk or from bytes in memory, into interleaved stereo frames. Both
 * open functions build a Handle and pass it to the private constructor, which checks the format
 * and picks how samples will be read. The Read overloads then pull blocks in the file's own
 * channel count and spread or trim them to two channels, going on from wherever the last read or
 * Seek left the file. Failures on opening or decoding become AssetError, while a failed Seek
 * returns false.
 */
#include "engine/audio/SoundFileReader.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include <fmt/format.h>

#include "engine/assets/AssetStore.h"
#include "engine/audio/AudioClip.h"

namespace engine {

namespace {

// libsndfile reads through these callbacks straight from the bytes in memory.
struct MemoryFile {
    std::string_view bytes;
    sf_count_t offset = 0;
};

sf_count_t MemLength(void* user) { return static_cast<sf_count_t>(static_cast<MemoryFile*>(user)->bytes.size()); }

sf_count_t MemSeek(sf_count_t offset, int whence, void* user) {
    auto* f = static_cast<MemoryFile*>(user);
    const auto size = static_cast<sf_count_t>(f->bytes.size());
    sf_count_t base = whence == SEEK_CUR ? f->offset : whence == SEEK_END ? size : 0;
    // Stops at either end: with 100 bytes, seeking 20 past the end gives 100, and the offset stays
    // valid for MemRead.
    f->offset = std::clamp<sf_count_t>(base + offset, 0, size);
    return f->offset;
}

sf_count_t MemRead(void* ptr, sf_count_t count, void* user) {
    auto* f = static_cast<MemoryFile*>(user);
    const auto size = static_cast<sf_count_t>(f->bytes.size());
    // Copies what is left when that is less than asked: at offset 90 of 100, a request for 64
    // gives 10, and the next one gives 0.
    const sf_count_t n = std::clamp<sf_count_t>(size - f->offset, 0, count);
    std::memcpy(ptr, f->bytes.data() + f->offset, static_cast<size_t>(n));
    f->offset += n;
    return n;
}

// Files are opened with SFM_READ, so this just fills the slot in the callback table.
sf_count_t MemWrite(const void*, sf_count_t, void*) { return 0; }
sf_count_t MemTell(void* user) { return static_cast<MemoryFile*>(user)->offset; }

// A broken float file can carry NaN, infinities or absurd levels; none of that reaches the mixer.
float Sane(float v) { return std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f; }

// Looks at the sample encoding alone, with the container bits masked off. Encodings not listed,
// 16-bit ALAC among them, count as no finer.
bool IsFinerThan16Bits(int format) {
    switch (format & SF_FORMAT_SUBMASK) {
        case SF_FORMAT_PCM_24:
        case SF_FORMAT_PCM_32:
        case SF_FORMAT_FLOAT:
        case SF_FORMAT_DOUBLE:
        case SF_FORMAT_ALAC_20:
        case SF_FORMAT_ALAC_24:
        case SF_FORMAT_ALAC_32:
            return true;
        default:
            return false;
    }
}

// Counted in frames, so a block buffer holds this many times the file's channels.
constexpr sf_count_t kBlock = 4096;

}  // namespace

// Lives on the heap because libsndfile keeps a pointer to `memory`, which must stay put while the
// reader takes over the handle. The destructor body closes the file before `memory` goes.
struct SoundFileReader::Handle {
    MemoryFile memory;
    SF_INFO info{};
    SNDFILE* file = nullptr;
    ~Handle() {
        if (file) sf_close(file);
    }
};

std::unique_ptr<SoundFileReader> SoundFileReader::OpenFile(const std::filesystem::path& path, std::string_view where) {
    auto handle = std::make_unique<Handle>();
    handle->file = sf_open(path.string().c_str(), SFM_READ, &handle->info);
    if (!handle->file)
        throw AssetError(fmt::format("'{}' cannot be opened as a sound file ({})", where, sf_strerror(nullptr)));
    return std::unique_ptr<SoundFileReader>(new SoundFileReader(std::move(handle), where));
}

std::unique_ptr<SoundFileReader> SoundFileReader::OpenBytes(std::string_view bytes, std::string_view where) {
    auto handle = std::make_unique<Handle>();
    handle->memory.bytes = bytes;
    SF_VIRTUAL_IO io{MemLength, MemSeek, MemRead, MemWrite, MemTell};
    handle->file = sf_open_virtual(&io, SFM_READ, &handle->info, &handle->memory);
    if (!handle->file)
        throw AssetError(fmt::format("'{}' is no sound file that can be read ({})", where, sf_strerror(nullptr)));
    return std::unique_ptr<SoundFileReader>(new SoundFileReader(std::move(handle), where));
}

SoundFileReader::SoundFileReader(std::unique_ptr<Handle> handle, std::string_view where)
    : handle_(std::move(handle)), where_(where) {
    const SF_INFO& info = handle_->info;
    // A throw here still closes the file, as handle_ already owns it.
    if (info.channels < 1 || info.samplerate < 1000 || info.samplerate > 384000) {
        throw AssetError(fmt::format("'{}' has an unusable format ({} channels at {} Hz)", where, info.channels,
                                     info.samplerate));
    }
    channels_ = info.channels;
    rate_ = info.samplerate;
    headerFrames_ = std::max<sf_count_t>(info.frames, 0);
    finer_ = IsFinerThan16Bits(info.format);
    pcm16_ = (info.format & SF_FORMAT_SUBMASK) == SF_FORMAT_PCM_16;
}

SoundFileReader::~SoundFileReader() = default;

// A read comes back short both at the end of the file and on an error, so the readers ask here
// which it was before returning their count.
void SoundFileReader::CheckError() {
    const int error = sf_error(handle_->file);
    if (error != SF_ERR_NO_ERROR)
        throw AssetError(fmt::format("'{}' could not be decoded ({})", where_, sf_error_number(error)));
}

int64_t SoundFileReader::Read(int16_t* out, int64_t frames) {
    const int ch = channels_;
    int64_t done = 0;
    if (pcm16_) {
        // Read as stored: the samples the float path would give, without converting each twice.
        if (ch == 2) {
            // Stereo 16-bit data already has the layout of `out`, so it needs no block buffer.
            done = sf_readf_short(handle_->file, out, frames);
            CheckError();
            return std::max<int64_t>(done, 0);
        }
        shortBlock_.resize(static_cast<size_t>(kBlock * ch));
        while (done < frames) {
            // The last pass is cut to what is still wanted: 10000 frames are asked for as 4096,
            // 4096 and 1808.
            const sf_count_t got = sf_readf_short(handle_->file, shortBlock_.data(), std::min(kBlock, frames - done));
            if (got <= 0) break;
            for (sf_count_t i = 0; i < got; ++i) {
                const int16_t* in = &shortBlock_[static_cast<size_t>(i * ch)];
                // `done + i` is the output frame: with 4096 done and i at 3, frame 4099 fills
                // values 8198 and 8199.
                out[2 * (done + i)] = in[0];
                out[2 * (done + i) + 1] = ch > 1 ? in[1] : in[0];
            }
            done += got;
        }
        CheckError();
        return done;
    }
    floatBlock_.resize(static_cast<size_t>(kBlock * ch));
    while (done < frames) {
        const sf_count_t got = sf_readf_float(handle_->file, floatBlock_.data(), std::min(kBlock, frames - done));
        if (got <= 0) break;
        for (sf_count_t i = 0; i < got; ++i) {
            const float* in = &floatBlock_[static_cast<size_t>(i * ch)];
            // Sane comes first, so ToPcm16 gets finite values from -1 to 1.
            out[2 * (done + i)] = ToPcm16(Sane(in[0]));
            out[2 * (done + i) + 1] = ToPcm16(Sane(ch > 1 ? in[1] : in[0]));
        }
        done += got;
    }
    CheckError();
    return done;
}

int64_t SoundFileReader::Read(float* out, int64_t frames) {
    const int ch = channels_;
    // Even stereo goes through the block here, since each sample has to pass Sane.
    floatBlock_.resize(static_cast<size_t>(kBlock * ch));
    int64_t done = 0;
    while (done < frames) {
        const sf_count_t got = sf_readf_float(handle_->file, floatBlock_.data(), std::min(kBlock, frames - done));
        if (got <= 0) break;
        for (sf_count_t i = 0; i < got; ++i) {
            const float* in = &floatBlock_[static_cast<size_t>(i * ch)];
            out[2 * (done + i)] = Sane(in[0]);
            out[2 * (done + i) + 1] = Sane(ch > 1 ? in[1] : in[0]);
        }
        done += got;
    }
    CheckError();
    return done;
}

bool SoundFileReader::Seek(int64_t frame) {
    // sf_seek returns the new position, or -1 on failure, so any answer but the frame asked for
    // counts as a failure.
    return sf_seek(handle_->file, static_cast<sf_count_t>(frame), SEEK_SET) == static_cast<sf_count_t>(frame);
}

}  // namespace engine
