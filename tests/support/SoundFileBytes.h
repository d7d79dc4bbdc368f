#pragma once
// The bytes of a sound file as libsndfile writes it, for tests that feed the decoder real files
// of any format, rate and channel count.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/TempFolder.h"

namespace testsupport {

namespace detail {
inline sf_count_t WriteFrames(SNDFILE* f, const std::vector<float>& s, int channels) {
    return sf_writef_float(f, s.data(), static_cast<sf_count_t>(s.size() / channels));
}
inline sf_count_t WriteFrames(SNDFILE* f, const std::vector<int16_t>& s, int channels) {
    return sf_writef_short(f, s.data(), static_cast<sf_count_t>(s.size() / channels));
}
}  // namespace detail

// A file of `format` (SF_FORMAT_...) at `rate` holding `interleaved` samples of `channels`
// channels, floats or 16-bit; empty (and a test failure) when libsndfile cannot write it.
template <class Sample>
std::string SoundFileBytes(int format, int rate, int channels, const std::vector<Sample>& interleaved) {
    const std::filesystem::path path = ProcessTempFolder("sound") += ".snd";
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE* f = sf_open(path.string().c_str(), SFM_WRITE, &info);
    EXPECT_NE(f, nullptr) << sf_strerror(nullptr);
    if (!f) return {};
    if ((format & SF_FORMAT_TYPEMASK) == SF_FORMAT_MPEG) {
        double quality = 0.3;  // the level the synthesiser uses
        sf_command(f, SFC_SET_COMPRESSION_LEVEL, &quality, sizeof quality);
    }
    detail::WriteFrames(f, interleaved, channels);
    sf_close(f);
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    std::filesystem::remove(path);
    return bytes.str();
}

}  // namespace testsupport
