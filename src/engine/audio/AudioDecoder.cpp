#include "engine/audio/AudioDecoder.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include <fmt/format.h>

#include "engine/assets/AssetStore.h"

namespace engine {

namespace {

struct SoundFileCloser {
    void operator()(SNDFILE* file) const { sf_close(file); }
};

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
    f->offset = std::clamp<sf_count_t>(base + offset, 0, size);
    return f->offset;
}

sf_count_t MemRead(void* ptr, sf_count_t count, void* user) {
    auto* f = static_cast<MemoryFile*>(user);
    const auto size = static_cast<sf_count_t>(f->bytes.size());
    const sf_count_t n = std::clamp<sf_count_t>(size - f->offset, 0, count);
    std::memcpy(ptr, f->bytes.data() + f->offset, static_cast<size_t>(n));
    f->offset += n;
    return n;
}

sf_count_t MemWrite(const void*, sf_count_t, void*) { return 0; }
sf_count_t MemTell(void* user) { return static_cast<MemoryFile*>(user)->offset; }

// Catmull-Rom interpolation between frames; good enough for the odd clip that is not 48 kHz.
std::vector<float> Resample(const std::vector<float>& stereo, int rate) {
    const int64_t inFrames = static_cast<int64_t>(stereo.size() / 2);
    const double step = static_cast<double>(rate) / kAudioSampleRate;
    const auto outFrames = static_cast<int64_t>(std::floor(static_cast<double>(inFrames) / step));
    std::vector<float> out(static_cast<size_t>(outFrames) * 2);
    auto at = [&](int64_t i, int c) {
        i = std::clamp<int64_t>(i, 0, inFrames - 1);
        return stereo[static_cast<size_t>(i * 2 + c)];
    };
    for (int64_t o = 0; o < outFrames; ++o) {
        const double pos = static_cast<double>(o) * step;
        const auto i = static_cast<int64_t>(pos);
        const auto t = static_cast<float>(pos - static_cast<double>(i));
        for (int c = 0; c < 2; ++c) {
            const float p0 = at(i - 1, c), p1 = at(i, c), p2 = at(i + 1, c), p3 = at(i + 2, c);
            out[static_cast<size_t>(o * 2 + c)] =
                p1 + 0.5f * t * (p2 - p0 + t * (2 * p0 - 5 * p1 + 4 * p2 - p3 + t * (3 * (p1 - p2) + p3 - p0)));
        }
    }
    return out;
}

// A broken float file can carry NaN, infinities or absurd levels; none of that reaches the mixer.
float Sane(float v) { return std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f; }

// Compressed files can unpack to far more than their size; nothing the game plays is this long.
constexpr int64_t kMaxSeconds = 600;

// Sources of more than 16 bits a sample keep floats; 16-bit, 8-bit and compressed ones (whose
// decoders add nothing a 16-bit sample cannot hold) take half the memory as 16-bit samples.
bool FinerThan16Bits(int format) {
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

}  // namespace

std::vector<float> ToDeviceFormat(const std::vector<float>& interleaved, int channels, int rate) {
    const size_t frames = channels > 0 ? interleaved.size() / static_cast<size_t>(channels) : 0;
    std::vector<float> stereo(frames * 2);
    for (size_t i = 0; i < frames; ++i) {
        const float* in = &interleaved[i * static_cast<size_t>(channels)];
        stereo[i * 2] = Sane(in[0]);
        stereo[i * 2 + 1] = Sane(channels > 1 ? in[1] : in[0]);
    }
    if (rate != kAudioSampleRate && frames > 0) {
        stereo = Resample(stereo, rate);
        for (float& v : stereo) v = Sane(v);  // the interpolation may overshoot full scale
    }
    return stereo;
}

std::shared_ptr<AudioClip> DecodeAudio(std::string_view bytes, std::string_view where) {
    MemoryFile file{bytes};
    SF_VIRTUAL_IO io{MemLength, MemSeek, MemRead, MemWrite, MemTell};
    SF_INFO info{};
    // Owned, so a failure anywhere below (a throw, no memory for the samples) closes it.
    const std::unique_ptr<SNDFILE, SoundFileCloser> handle(sf_open_virtual(&io, SFM_READ, &info, &file));
    SNDFILE* sf = handle.get();
    if (!sf) throw AssetError(fmt::format("'{}' is no sound file that can be read ({})", where, sf_strerror(nullptr)));
    if (info.channels < 1 || info.samplerate < 1000 || info.samplerate > 384000) {
        throw AssetError(fmt::format("'{}' has an unusable format ({} channels at {} Hz)", where, info.channels,
                                     info.samplerate));
    }
    // Stereo frames go straight into the clip's own form; only another rate needs the whole
    // sound as floats first.
    const bool keepFloat = FinerThan16Bits(info.format);
    const bool resample = info.samplerate != kAudioSampleRate;
    std::vector<float> floats;
    std::vector<int16_t> pcm;
    const int64_t maxFrames = kMaxSeconds * info.samplerate;
    // The header's frame count is only a size hint (MP3 counts are estimates).
    const auto hint = static_cast<size_t>(std::clamp<sf_count_t>(info.frames, 0, maxFrames)) * 2;
    if (keepFloat || resample)
        floats.reserve(hint);
    else
        pcm.reserve(hint);
    constexpr sf_count_t kBlock = 4096;
    int64_t frames = 0;
    auto tooLong = [&](sf_count_t got) {
        frames += got;
        if (frames <= maxFrames) return false;
        throw AssetError(fmt::format("'{}' plays for more than {} seconds", where, kMaxSeconds));
    };
    if ((info.format & SF_FORMAT_SUBMASK) == SF_FORMAT_PCM_16 && !resample) {
        // Read as stored: the samples the float path would give, without converting each twice.
        std::vector<int16_t> block(static_cast<size_t>(kBlock * info.channels));
        for (sf_count_t got; (got = sf_readf_short(sf, block.data(), kBlock)) > 0 && !tooLong(got);) {
            if (info.channels == 2) {
                pcm.insert(pcm.end(), block.begin(), block.begin() + got * 2);
                continue;
            }
            for (sf_count_t i = 0; i < got; ++i) {
                const int16_t* in = &block[static_cast<size_t>(i * info.channels)];
                pcm.push_back(in[0]);
                pcm.push_back(info.channels > 1 ? in[1] : in[0]);
            }
        }
    } else {
        std::vector<float> block(static_cast<size_t>(kBlock * info.channels));
        for (sf_count_t got; (got = sf_readf_float(sf, block.data(), kBlock)) > 0 && !tooLong(got);) {
            for (sf_count_t i = 0; i < got; ++i) {
                const float* in = &block[static_cast<size_t>(i * info.channels)];
                const float l = Sane(in[0]), r = Sane(info.channels > 1 ? in[1] : in[0]);
                if (keepFloat || resample) {
                    floats.push_back(l);
                    floats.push_back(r);
                } else {
                    pcm.push_back(ToPcm16(l));
                    pcm.push_back(ToPcm16(r));
                }
            }
        }
    }
    const int error = sf_error(sf);
    if (error != SF_ERR_NO_ERROR) throw AssetError(fmt::format("'{}' could not be decoded ({})", where, sf_error_number(error)));
    if (resample && frames > 0) {
        floats = Resample(floats, info.samplerate);
        for (float& v : floats) v = Sane(v);  // the interpolation may overshoot full scale
    }
    if (!keepFloat && !floats.empty()) {
        pcm.reserve(floats.size());
        for (float v : floats) pcm.push_back(ToPcm16(v));
        floats = {};
    }
    if (keepFloat) {
        floats.shrink_to_fit();
        return std::make_shared<AudioClip>(std::move(floats));
    }
    pcm.shrink_to_fit();  // a header that over-estimated leaves spare room
    return std::make_shared<AudioClip>(std::move(pcm));
}

}  // namespace engine
