#pragma once
// Reading and writing sound files through libsndfile: ".wav" as 16-bit PCM, ".mp3" as
// variable-bitrate MPEG layer III (libsndfile writes the encoder-delay tag, so a decoder that
// honours it gets back exactly the frames written and a loop stays a loop).
#include <filesystem>
#include <string>
#include <vector>

namespace synth {

// Interleaved stereo at 48 kHz. Throws std::runtime_error naming the file on failure.
void WriteSound(const std::filesystem::path& file, const std::vector<float>& stereo);
std::vector<float> ReadSound(const std::filesystem::path& file, int* rate = nullptr);

}  // namespace synth
