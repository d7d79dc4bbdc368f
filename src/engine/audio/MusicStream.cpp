#include "engine/audio/MusicStream.h"

#include <algorithm>
#include <exception>

#include <fmt/format.h>

#include "engine/assets/AssetStore.h"
#include "engine/audio/SoundFileReader.h"

namespace engine {

MusicStream::MusicStream(std::shared_ptr<const MusicFile> file) : file_(std::move(file)) {
    if (file_->pcm16)
        pcm16_.resize(static_cast<size_t>(kBufferFrames) * kAudioChannels);
    else
        float_.resize(static_cast<size_t>(kBufferFrames) * kAudioChannels);
    for (auto& end : passEnds_) end.store(0, std::memory_order_relaxed);
}

MusicStream::~MusicStream() = default;

// ---------------------------------------------------------------- producer

void MusicStream::Open() {
    reader_ = SoundFileReader::OpenFile(file_->path, file_->where);
    if (reader_->Rate() != kAudioSampleRate || reader_->FinerThan16Bits() == file_->pcm16)
        throw AssetError(fmt::format("'{}' has changed since it was loaded", file_->where));
    passFrames_ = file_->headFrames;
    // The head is decoded again and thrown away (into the ring, empty yet) rather than sought
    // past: a compressed file decodes the first samples after a seek a little differently (its
    // decoder lacks the frame before), and the play must be exactly the clip.
    for (int64_t skipped = 0; skipped < file_->headFrames;) {
        const int64_t n = std::min(kBufferFrames, file_->headFrames - skipped);
        const int64_t got = file_->pcm16 ? reader_->Read(pcm16_.data(), n) : reader_->Read(float_.data(), n);
        if (got <= 0) break;
        skipped += got;
    }
}

int64_t MusicStream::Fill() {
    if (done_.load(std::memory_order_relaxed)) return 0;
    try {
        if (!reader_) Open();
        return file_->pcm16 ? FillWith(pcm16_.data()) : FillWith(float_.data());
    } catch (const std::exception& e) {
        failure_ = e.what();
        reader_.reset();
        failed_.store(true, std::memory_order_release);
        done_.store(true, std::memory_order_release);
        return 0;
    }
}

template <class Sample>
int64_t MusicStream::FillWith(Sample* ring) {
    int64_t total = 0;
    int64_t w = written_.load(std::memory_order_relaxed);
    for (;;) {
        const int64_t space = kBufferFrames - (w - read_.load(std::memory_order_acquire));
        if (space <= 0) break;
        const int64_t at = w % kBufferFrames;
        const int64_t got = reader_->Read(ring + at * kAudioChannels, std::min(space, kBufferFrames - at));
        if (got > 0) {
            w += got;
            passFrames_ += got;
            total += got;
            written_.store(w, std::memory_order_release);
            continue;
        }
        // The end of the file: mark it and read on from the start, unless the consumer has yet
        // to pass the marks already made (a file far shorter than the ring).
        const uint32_t ends = passEndsWritten_.load(std::memory_order_relaxed);
        if (ends - passEndsRead_.load(std::memory_order_acquire) >= kMaxPassEnds) break;
        passEnds_[ends % kMaxPassEnds].store(w, std::memory_order_relaxed);
        passEndsWritten_.store(ends + 1, std::memory_order_release);
        if (passFrames_ == 0) {  // nothing in the file to go round
            done_.store(true, std::memory_order_release);
            break;
        }
        if (!reader_->Seek(0)) throw AssetError(fmt::format("'{}' cannot go back to its start", file_->where));
        passFrames_ = 0;
    }
    return total;
}

// ---------------------------------------------------------------- consumer

MusicStream::Readable MusicStream::Peek() const {
    // `done_` first: once it is seen set, everything written before it is seen too.
    const bool done = done_.load(std::memory_order_acquire);
    const int64_t r = read_.load(std::memory_order_relaxed);
    int64_t limit = written_.load(std::memory_order_acquire);
    const uint32_t endsRead = passEndsRead_.load(std::memory_order_relaxed);
    if (endsRead != passEndsWritten_.load(std::memory_order_acquire)) {
        const int64_t end = passEnds_[endsRead % kMaxPassEnds].load(std::memory_order_relaxed);
        if (end == r) return {State::PassEnd, 0, 0};
        limit = std::min(limit, end);
    }
    if (limit > r) {
        const int64_t at = r % kBufferFrames;
        return {State::Ready, at, std::min(limit - r, kBufferFrames - at)};
    }
    return {done ? State::Finished : State::Dry, 0, 0};
}

void MusicStream::Consume(int64_t frames) {
    read_.store(read_.load(std::memory_order_relaxed) + frames, std::memory_order_release);
}

void MusicStream::TakePassEnd() {
    passEndsRead_.store(passEndsRead_.load(std::memory_order_relaxed) + 1, std::memory_order_release);
}

int64_t MusicStream::Buffered() const {
    return written_.load(std::memory_order_acquire) - read_.load(std::memory_order_acquire);
}

// ---------------------------------------------------------------- loading

namespace {

template <class Sample>
std::shared_ptr<AudioClip> ReadHead(SoundFileReader& reader, std::shared_ptr<MusicFile> file) {
    std::vector<Sample> head(static_cast<size_t>(MusicStream::kBufferFrames) * kAudioChannels);
    const int64_t got = reader.Read(head.data(), MusicStream::kBufferFrames);
    head.resize(static_cast<size_t>(got) * kAudioChannels);
    if (got < MusicStream::kBufferFrames) return std::make_shared<AudioClip>(std::move(head));  // all of it
    file->headFrames = got;
    return std::make_shared<AudioClip>(std::move(head), std::move(file), reader.HeaderFrames());
}

}  // namespace

std::shared_ptr<AudioClip> OpenMusicClip(SoundFileReader& reader, const std::filesystem::path& path,
                                         std::string_view where) {
    if (reader.Rate() != kAudioSampleRate)
        throw AssetError(fmt::format("'{}' is not at {} Hz and cannot be streamed", where, kAudioSampleRate));
    auto file = std::make_shared<MusicFile>();
    file->where = std::string(where);
    std::error_code ec;
    file->path = std::filesystem::absolute(path, ec);
    if (ec) file->path = path;
    file->pcm16 = !reader.FinerThan16Bits();
    // Plays read the file itself, so it must open as the same sound.
    const auto check = SoundFileReader::OpenFile(file->path, where);
    if (check->Rate() != reader.Rate() || check->Channels() != reader.Channels() ||
        check->FinerThan16Bits() != reader.FinerThan16Bits())
        throw AssetError(fmt::format("'{}' is not the sound its file holds", where));
    return file->pcm16 ? ReadHead<int16_t>(reader, std::move(file)) : ReadHead<float>(reader, std::move(file));
}

}  // namespace engine
