#pragma once
// Writes the mix to a WAV file (48 kHz, stereo, 16-bit), for --audio-out. The header is kept
// current after every block, so the file is valid even if the run is cut short. The file is
// opened as OpenOutputFile does: a regular file or a new name, never through a link.
#include <filesystem>
#include <string>

typedef struct sf_private_tag SNDFILE;

namespace engine {

class WavWriter {
public:
    WavWriter() = default;
    ~WavWriter();
    WavWriter(const WavWriter&) = delete;
    WavWriter& operator=(const WavWriter&) = delete;

    // False (with the reason in Error()) when the file cannot be created.
    bool Open(const std::filesystem::path& path);
    bool IsOpen() const { return file_ != nullptr; }
    const std::string& Error() const { return error_; }
    void Write(const float* interleaved, int frames);
    void Close();

private:
    SNDFILE* file_ = nullptr;
    int fd_ = -1;
    std::string error_;
};

}  // namespace engine
