#include "engine/audio/WavWriter.h"

#include <sndfile.h>

#include "engine/audio/AudioClip.h"

namespace engine {

WavWriter::~WavWriter() { Close(); }

bool WavWriter::Open(const std::filesystem::path& path) {
    Close();
    SF_INFO info{};
    info.samplerate = kAudioSampleRate;
    info.channels = kAudioChannels;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    file_ = sf_open(path.string().c_str(), SFM_WRITE, &info);
    if (!file_) {
        error_ = sf_strerror(nullptr);
        return false;
    }
    sf_command(file_, SFC_SET_UPDATE_HEADER_AUTO, nullptr, SF_TRUE);
    sf_command(file_, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    return true;
}

void WavWriter::Write(const float* interleaved, int frames) {
    if (file_ && frames > 0) sf_writef_float(file_, interleaved, frames);
}

void WavWriter::Close() {
    if (file_) sf_close(file_);
    file_ = nullptr;
}

}  // namespace engine
