/*
 * Moves interleaved stereo floats to and from sound files. Writing picks the format from the
 * extension and hands the encoding to a file replacer as a callback, whose returned text is the
 * reason for a failure and is empty on success. Reading brings mono or multichannel files to two
 * channels but keeps their sample rate.
 */
#include "SoundFile.h"

#include <sndfile.h>

#include <stdexcept>

#include <fmt/format.h>

#include "Score.h"
#include "engine/device/AtomicFile.h"

namespace synth {

void WriteSound(const std::filesystem::path& file, const std::vector<float>& stereo) {
    const std::string ext = file.extension().string();
    SF_INFO info{};
    info.samplerate = kRate;
    info.channels = 2;
    // The comparison is case-sensitive, so ".WAV" is refused, before any file is opened.
    if (ext == ".wav") info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    else if (ext == ".mp3") info.format = SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
    else throw std::runtime_error(fmt::format("{}: the synthesiser writes .wav or .mp3 files", file.string()));
    // Written aside, flushed and renamed, so an interrupted build never leaves half a file behind.
    const engine::FileWriteResult written = engine::ReplaceFileWith(file, [&](const std::filesystem::path& temp) {
        SNDFILE* f = sf_open(temp.string().c_str(), SFM_WRITE, &info);
        // With no handle to ask, a null argument makes libsndfile report why the last open failed.
        if (!f) return fmt::format("cannot be written ({})", sf_strerror(nullptr));
        if (ext == ".mp3") {
            int mode = SF_BITRATE_MODE_VARIABLE;
            sf_command(f, SFC_SET_BITRATE_MODE, &mode, sizeof mode);
            double level = 0.3;  // about 160 kbit/s for music: transparent enough, a few hundred kB a piece
            sf_command(f, SFC_SET_COMPRESSION_LEVEL, &level, sizeof level);
        }
        // Without clipping, a sample beyond full scale would wrap round to the opposite sign when
        // converted to integers.
        sf_command(f, SFC_SET_CLIPPING, nullptr, SF_TRUE);
        const auto frames = static_cast<sf_count_t>(stereo.size() / 2);
        const sf_count_t done = sf_writef_float(f, stereo.data(), frames);
        sf_close(f);
        if (done != frames) return fmt::format("only {} of {} frames were written", done, frames);
        return std::string();
    }, ".part");
    if (!written) throw std::runtime_error(fmt::format("{}: {}", file.string(), written.reason));
}

std::vector<float> ReadSound(const std::filesystem::path& file, int* rate) {
    SF_INFO info{};
    SNDFILE* f = sf_open(file.string().c_str(), SFM_READ, &info);
    if (!f) throw std::runtime_error(fmt::format("{}: cannot be read ({})", file.string(), sf_strerror(nullptr)));
    std::vector<float> in;
    // Reads are counted in frames, so the block holds 4096 times the channel count; the last read
    // may fill only part of it.
    std::vector<float> block(4096 * static_cast<size_t>(info.channels));
    for (sf_count_t got; (got = sf_readf_float(f, block.data(), 4096)) > 0;)
        in.insert(in.end(), block.begin(), block.begin() + got * info.channels);
    sf_close(f);
    // Nothing is resampled, so a caller that needs times or frequencies must ask for the rate.
    if (rate) *rate = info.samplerate;
    std::vector<float> stereo;
    const size_t frames = in.size() / static_cast<size_t>(info.channels);
    stereo.reserve(frames * 2);
    for (size_t i = 0; i < frames; ++i) {
        stereo.push_back(in[i * info.channels]);
        // Mono is doubled to both sides; of more than two channels only the first two are kept.
        stereo.push_back(in[i * info.channels + (info.channels > 1 ? 1 : 0)]);
    }
    return stereo;
}

}  // namespace synth
