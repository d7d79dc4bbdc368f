/*
 * Writes float blocks to a 16-bit WAV file through libsndfile, over a descriptor this class opens
 * and closes itself. Open closes an earlier file first, and Write does nothing while no file is
 * open.
 */
#include "engine/audio/WavWriter.h"

#include <sndfile.h>
#include <unistd.h>

#include "engine/audio/AudioClip.h"
#include "engine/base/OutputFile.h"

namespace engine {

WavWriter::~WavWriter() { Close(); }

bool WavWriter::Open(const std::filesystem::path& path) {
    Close();
    SF_INFO info{};
    info.samplerate = kAudioSampleRate;
    info.channels = kAudioChannels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    fd_ = OpenOutputFile(path, error_);
    if (fd_ < 0) return false;
    // The descriptor stays ours to close, whether or not the library takes it.
    file_ = sf_open_fd(fd_, SFM_WRITE, &info, SF_FALSE);
    if (!file_) {
        error_ = sf_strerror(nullptr);
        Close();
        return false;
    }
    sf_command(file_, SFC_SET_UPDATE_HEADER_AUTO, nullptr, SF_TRUE);
    // Without clipping, levels beyond full scale would wrap round in the conversion to 16 bits.
    sf_command(file_, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    return true;
}

void WavWriter::Write(const float* interleaved, int frames) {
    if (file_ && frames > 0) sf_writef_float(file_, interleaved, frames);
}

void WavWriter::Close() {
    // sf_close may still write through the descriptor, so it has to come before close.
    if (file_) sf_close(file_);
    file_ = nullptr;
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
}

}  // namespace engine
