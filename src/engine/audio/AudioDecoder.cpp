#include "engine/audio/AudioDecoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include <fmt/format.h>

#include "engine/assets/AssetStore.h"
#include "engine/audio/SoundFileReader.h"

namespace engine {

namespace {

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
    return DecodeAudio(*SoundFileReader::OpenBytes(bytes, where), where);
}

std::shared_ptr<AudioClip> DecodeAudio(SoundFileReader& reader, std::string_view where) {
    // Stereo frames go straight into the clip's own form; only another rate needs the whole
    // sound as floats first.
    const bool keepFloat = reader.FinerThan16Bits();
    const bool resample = reader.Rate() != kAudioSampleRate;
    std::vector<float> floats;
    std::vector<int16_t> pcm;
    const int64_t maxFrames = kMaxSeconds * reader.Rate();
    // The header's frame count is only a size hint (MP3 counts are estimates).
    const auto hint = static_cast<size_t>(std::clamp<int64_t>(reader.HeaderFrames(), 0, maxFrames)) * 2;
    constexpr int64_t kBlock = 4096;
    int64_t frames = 0;
    auto readAll = [&](auto& samples) {
        samples.reserve(hint);
        for (;;) {
            samples.resize(static_cast<size_t>(frames + kBlock) * 2);
            const int64_t got = reader.Read(samples.data() + frames * 2, kBlock);
            frames += got;
            if (frames > maxFrames) throw AssetError(fmt::format("'{}' plays for more than {} seconds", where, kMaxSeconds));
            if (got < kBlock) break;
        }
        samples.resize(static_cast<size_t>(frames) * 2);
    };
    if (keepFloat || resample)
        readAll(floats);
    else
        readAll(pcm);
    if (resample && frames > 0) {
        floats = Resample(floats, reader.Rate());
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
