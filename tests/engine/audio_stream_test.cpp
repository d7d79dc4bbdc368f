// Long clips are streamed from their file: they mix to exactly the samples of the same clip
// decoded whole, loop without a gap, restart from the start, play silence (never old samples)
// while the decoding is held up and go on where they were, and a file that fails mid-play is
// silence and one log line. On the frame clock the streams are filled before each block; with a
// device they are filled on the streaming worker, which the last tests drive as the device would.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <thread>

#include "assets_fixture.h"
#include "engine/audio/AudioAssetKind.h"
#include "engine/audio/AudioDecoder.h"
#include "engine/audio/MusicStream.h"
#include "engine/audio/MusicStreamer.h"
#include "engine/audio/SdlAudioDevice.h"
#include "engine/audio/SoundFileReader.h"
#include "engine/audio_support.h"
#include "support/SoundFileBytes.h"

namespace {

using namespace engine;
namespace fs = std::filesystem;

constexpr int64_t kFrames = int64_t{9} * kAudioSampleRate;  // long enough to be streamed

// Never silent, and different on each side and at every moment, so a sample tells where it
// came from and a stretch of silence cannot hide in it.
std::vector<float> Music(int64_t frames) {
    std::vector<float> s(static_cast<size_t>(frames) * 2);
    for (int64_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / kAudioSampleRate;
        s[2 * i] = static_cast<float>(0.2 + 0.1 * std::sin(2 * std::numbers::pi * (220 + 20 * t) * t));
        s[2 * i + 1] = static_cast<float>(-0.2 + 0.1 * std::sin(2 * std::numbers::pi * 331 * t));
    }
    return s;
}

std::string Encode(int format, const std::vector<float>& interleaved) {
    return testsupport::SoundFileBytes(format, kAudioSampleRate, 2, interleaved);
}

const std::string& Mp3() {
    static const std::string bytes = Encode(SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, Music(kFrames));
    return bytes;
}
const std::string& Wav16() {
    static const std::string bytes = Encode(SF_FORMAT_WAV | SF_FORMAT_PCM_16, Music(kFrames));
    return bytes;
}

// The mixed frames from `from` on, minus the stretch of exact silence (both sides 0) that
// starts there, if any; `gap` gets its length.
std::vector<float> WithoutGap(const std::vector<float>& mixed, size_t from, size_t& gap) {
    size_t end = from;
    while (end * 2 < mixed.size() && mixed[2 * end] == 0 && mixed[2 * end + 1] == 0) ++end;
    gap = end - from;
    std::vector<float> rest(mixed.begin(), mixed.begin() + static_cast<ptrdiff_t>(from) * 2);
    rest.insert(rest.end(), mixed.begin() + static_cast<ptrdiff_t>(end) * 2, mixed.end());
    return rest;
}

// The first frame where the two differ, or -1.
int64_t FirstDifference(const std::vector<float>& a, const std::vector<float>& b, int64_t frames) {
    for (int64_t i = 0; i < frames; ++i)
        if (a.at(2 * i) != b.at(2 * i) || a.at(2 * i + 1) != b.at(2 * i + 1)) return i;
    return -1;
}

class AudioStream : public testsupport::ContentTest {
protected:
    AudioStream() {
        E().Service<AudioSystem>().SetTap([this](const float* s, int n) { out.insert(out.end(), s, s + 2 * n); });
    }

    // The clip loaded through the store, as the game loads it.
    std::shared_ptr<AudioClip> Load(const std::string& below) {
        AssetStore& store = Store();
        RegisterAudioAssetKind(store);
        auto task = store.Load<AudioClip>(std::string(kRoot) + below);
        EXPECT_TRUE(FramesUntil([&] { return task.IsDone(); }, 120));
        return task.IsDone() ? task.Result() : nullptr;
    }

    // Starts the clip from its beginning on a fresh looping source; the tap's output then
    // starts with its first frame.
    AudioSource& Start(std::shared_ptr<AudioClip> clip) {
        auto& source = Node::Create("Player")->AddComponent<AudioSource>();
        source.SetClip(std::move(clip));
        source.SetLoop(true);
        out.clear();
        source.Play();
        return source;
    }
    void MixUntil(int64_t frames) {
        while (static_cast<int64_t>(out.size()) < frames * 2) Frames(1);
    }
    // `frames` frames of the clip from its start, mixed.
    std::vector<float> Mix(std::shared_ptr<AudioClip> clip, int64_t frames) {
        AudioSource& source = Start(std::move(clip));
        MixUntil(frames);
        std::vector<float> mixed(out.begin(), out.begin() + frames * 2);
        source.Stop();
        Frames(2);  // its fade-out is over
        return mixed;
    }
    MusicStreamer& Streamer() { return E().Service<AudioSystem>().mixer().Streamer(); }
    int Logged(LogLevel level, std::string_view part) {
        int n = 0;
        for (const auto& line : Log().lines) n += line.level == level && line.text.find(part) != std::string::npos;
        return n;
    }

    std::vector<float> out;
};

TEST_F(AudioStream, StreamedMusicMixesExactlyAsDecodedWholeAcrossTheLoop) {
    struct Case {
        const char* file;
        std::string bytes;
    };
    const Case cases[] = {
        {"Music/BGM/Tune.mp3", Mp3()},  // what the game ships
        {"Music/BGM/Tune.wav", Wav16()},  // 16-bit samples read as stored
        {"Music/BGM/Fine.flac", Encode(SF_FORMAT_FLAC | SF_FORMAT_PCM_24, Music(kFrames))},  // kept as floats
    };
    for (const Case& c : cases) AddAsset(c.file, c.bytes);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const auto whole = DecodeAudio(c.bytes, c.file);
        const auto streamed = Load(c.file);
        ASSERT_TRUE(streamed);
        ASSERT_TRUE(streamed->Streamed()) << "decoded whole at load";
        EXPECT_EQ(streamed->HeadFrames(), MusicStream::kBufferFrames) << "only the first buffer is decoded at load";
        EXPECT_EQ(streamed->Frames(), whole->Frames());
        // Twice round and a bit: the head, the rest from the file, the start again from the
        // file, and a second wrap.
        const int64_t frames = whole->Frames() * 2 + kAudioSampleRate;
        const auto expected = Mix(whole, frames);
        const auto mixed = Mix(streamed, frames);
        EXPECT_EQ(FirstDifference(mixed, expected, frames), -1);
        // Across the wrap the clip's start follows its end, with nothing between.
        for (int64_t k = 0; k < 4; ++k) {
            EXPECT_EQ(mixed[2 * (whole->Frames() + k)], whole->Sample(2 * k)) << k;
            EXPECT_EQ(mixed[2 * (whole->Frames() - 1 - k)], whole->Sample(2 * (whole->Frames() - 1 - k))) << k;
        }
    }
    EXPECT_EQ(Logged(LogLevel::Warning, "Audio:"), 0);
}

TEST_F(AudioStream, ShortSoundsStayDecodedWhole) {
    AddAsset("Music/Sound/Splash.wav", Encode(SF_FORMAT_WAV | SF_FORMAT_PCM_16, Music(3 * kAudioSampleRate)));
    const auto clip = Load("Music/Sound/Splash.wav");
    ASSERT_TRUE(clip);
    EXPECT_FALSE(clip->Streamed());
    EXPECT_EQ(clip->HeadFrames(), 3 * kAudioSampleRate);
}

TEST_F(AudioStream, PlayingAgainStartsFromTheBeginning) {
    AddAsset("Music/BGM/Tune.mp3", Mp3());
    const auto whole = DecodeAudio(Mp3(), "whole");
    const auto streamed = Load("Music/BGM/Tune.mp3");
    ASSERT_TRUE(streamed && streamed->Streamed());
    const int64_t span = 3 * kAudioSampleRate / 2;  // past the head, from the file
    const auto expected = Mix(whole, span);
    for (const char* how : {"stop, then play", "play while playing"}) {
        SCOPED_TRACE(how);
        AudioSource& source = Start(streamed);
        MixUntil(2 * kAudioSampleRate);
        if (std::string_view(how) == "stop, then play") {
            source.Stop();
            Frames(2);
        }
        out.clear();
        source.Play();
        MixUntil(span);
        if (std::string_view(how) == "stop, then play") {
            EXPECT_EQ(FirstDifference(out, expected, span), -1);
        } else {
            // The old play fades out over the first 5 ms; from then on only the new one sounds.
            const int64_t fade = Mixer::kGlideFrames;
            std::vector<float> later(out.begin() + 2 * fade, out.end());
            std::vector<float> wanted(expected.begin() + 2 * fade, expected.end());
            EXPECT_EQ(FirstDifference(later, wanted, span - fade), -1);
        }
        source.Stop();
        Frames(2);
    }
}

TEST_F(AudioStream, AStalledDecoderIsSilenceNeverOldSamplesAndPlaysOnWhereItWas) {
    AddAsset("Music/BGM/Tune.wav", Wav16());
    const auto whole = DecodeAudio(Wav16(), "whole");
    const auto streamed = Load("Music/BGM/Tune.wav");
    ASSERT_TRUE(streamed && streamed->Streamed());
    // Two cases: held up from the start (the head plays, then nothing is decoded), and held up
    // once the ring has gone round (what it held is played once, and not again).
    for (const int64_t stallAt : {int64_t{0}, int64_t{3} * kAudioSampleRate}) {
        SCOPED_TRACE(stallAt);
        Log().lines.clear();
        AudioSource& source = Start(streamed);
        MixUntil(stallAt);
        Streamer().SetStalled(true);
        const size_t before = out.size() / 2;
        MixUntil(static_cast<int64_t>(before) + 2 * kAudioSampleRate);  // the ring runs dry
        EXPECT_TRUE(source.IsPlaying());
        Frames(1);
        EXPECT_EQ(Logged(LogLevel::Warning, "'Assets/AddressableAssets/Music/BGM/Tune.wav' was not decoded in time"), 1);
        Streamer().SetStalled(false);
        MixUntil(static_cast<int64_t>(out.size() / 2) + kAudioSampleRate);
        // What was buffered plays out (up to half a second past the stall), then silence,
        // then the music from exactly where it stopped.
        size_t gap = 0;
        const size_t dry = static_cast<size_t>(std::max<int64_t>(stallAt, streamed->HeadFrames()));
        size_t silentFrom = before;
        while (silentFrom * 2 < out.size() && (out[2 * silentFrom] != 0 || out[2 * silentFrom + 1] != 0)) ++silentFrom;
        EXPECT_GE(silentFrom, dry);
        EXPECT_LE(silentFrom, before + MusicStream::kBufferFrames);
        const auto played = WithoutGap(out, silentFrom, gap);
        EXPECT_GT(gap, static_cast<size_t>(kAudioSampleRate));
        const auto expected = [&] {
            std::vector<float> e;
            for (int64_t i = 0; i < static_cast<int64_t>(played.size() / 2); ++i) {
                e.push_back(whole->Sample(2 * (i % whole->Frames())));
                e.push_back(whole->Sample(2 * (i % whole->Frames()) + 1));
            }
            return e;
        }();
        EXPECT_EQ(FirstDifference(played, expected, static_cast<int64_t>(played.size() / 2)), -1);
        Frames(1);
        EXPECT_EQ(Logged(LogLevel::Warning, "was not decoded in time"), 1) << "once, not once a block";
        source.Stop();
        Frames(2);
    }
}

TEST_F(AudioStream, AFileThatFailsMidPlayIsSilenceAndOneLogLine) {
    AddAsset("Music/BGM/Gone.wav", Wav16());
    const auto streamed = Load("Music/BGM/Gone.wav");
    ASSERT_TRUE(streamed && streamed->Streamed());
    // Loaded and checked, then the file goes; its head still plays.
    fs::remove(content_.Path() / kRoot / "Music/BGM/Gone.wav");
    AudioSource& source = Start(streamed);
    MixUntil(2 * kAudioSampleRate);
    Frames(1);
    float peakAfterHead = 0;
    for (size_t i = static_cast<size_t>(streamed->HeadFrames()) * 2; i < out.size(); ++i)
        peakAfterHead = std::max(peakAfterHead, std::fabs(out[i]));
    EXPECT_EQ(peakAfterHead, 0.0f);
    EXPECT_NE(out[0], 0.0f) << "the head plays from memory";
    EXPECT_FALSE(source.IsPlaying()) << "the play ends where its file failed";
    EXPECT_EQ(Logged(LogLevel::Error, "'Assets/AddressableAssets/Music/BGM/Gone.wav'"), 1);
    EXPECT_EQ(Logged(LogLevel::Warning, "Audio:"), 0);
}

TEST_F(AudioStream, AMissingOrBrokenMusicFileFailsItsLoadNamingIt) {
    AddAsset("Music/BGM/Broken.mp3", std::string(200000, 'x'));
    AddAsset("Music/BGM/Missing.mp3", Mp3());
    const std::string missing = std::string(kRoot) + "Music/BGM/Missing.mp3";
    AssetStore& store = Store();
    RegisterAudioAssetKind(store);
    fs::remove(content_.Path() / missing);  // listed in the catalog, gone before its load
    auto broken = store.Load<AudioClip>(std::string(kRoot) + "Music/BGM/Broken.mp3");
    auto gone = store.Load<AudioClip>(missing);
    ASSERT_TRUE(FramesUntil([&] { return broken.IsDone() && gone.IsDone(); }));
    EXPECT_NE(FailureOf(broken).find("'Assets/AddressableAssets/Music/BGM/Broken.mp3'"), std::string::npos)
        << FailureOf(broken);
    EXPECT_NE(FailureOf(gone).find("'" + missing + "'"), std::string::npos) << FailureOf(gone);
}

// ---------------------------------------------------------------- on the worker

// Drives one stream as the device's mixing thread does, with the worker filling it.
class WorkerStream : public ::testing::Test {
protected:
    WorkerStream() {
        content_.Write("Tune.mp3", Mp3());
        auto reader = SoundFileReader::OpenBytes(Mp3(), "Tune.mp3");
        clip_ = OpenMusicClip(*reader, content_.Path() / "Tune.mp3", "Tune.mp3");
        whole_ = DecodeAudio(Mp3(), "whole");
        streamer_.SetOnWorker(true);
    }
    // Waits (at most ten seconds) until the stream has something to give, as a mixer would come
    // back for it a block later; the state it found.
    MusicStream::Readable WaitForData(MusicStream& stream) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        for (;;) {
            const auto r = stream.Peek();
            if (r.state != MusicStream::State::Dry || std::chrono::steady_clock::now() > deadline) return r;
            std::this_thread::yield();
        }
    }
    // Reads `frames` frames past the head, going round the file's end as a loop does.
    std::vector<int16_t> Read(MusicStream& stream, int64_t frames) {
        std::vector<int16_t> got;
        while (static_cast<int64_t>(got.size() / 2) < frames) {
            const auto r = WaitForData(stream);
            if (r.state == MusicStream::State::PassEnd) {
                stream.TakePassEnd();
                continue;
            }
            if (r.state != MusicStream::State::Ready) break;
            const int64_t n = std::min<int64_t>(r.frames, std::min<int64_t>(512, frames - static_cast<int64_t>(got.size() / 2)));
            got.insert(got.end(), stream.Pcm16() + r.offset * 2, stream.Pcm16() + (r.offset + n) * 2);
            stream.Consume(n);
        }
        return got;
    }
    int16_t Expected(int64_t fromHeadEnd, int side) const {
        const int64_t i = (clip_->HeadFrames() + fromHeadEnd) % whole_->Frames();
        return whole_->Pcm16Samples()[2 * i + side];
    }

    testsupport::TempFolder content_;
    std::shared_ptr<AudioClip> clip_, whole_;
    MusicStreamer streamer_;
};

TEST_F(WorkerStream, TheWorkerDecodesAheadTheSamplesOfTheWholeClipRoundTheLoop) {
    ASSERT_TRUE(clip_->Streamed());
    auto stream = streamer_.Start(clip_->Streamed());
    const int64_t frames = whole_->Frames() + kAudioSampleRate;  // across the wrap
    const auto got = Read(*stream, frames);
    ASSERT_EQ(static_cast<int64_t>(got.size() / 2), frames);
    for (int64_t i = 0; i < frames; ++i) {
        ASSERT_EQ(got[2 * i], Expected(i, 0)) << i;
        ASSERT_EQ(got[2 * i + 1], Expected(i, 1)) << i;
    }
    EXPECT_FALSE(stream->Failed());
    streamer_.Forget(stream.get());
}

TEST_F(WorkerStream, AStalledWorkerLeavesTheRingDryUntilItGoesOn) {
    auto stream = streamer_.Start(clip_->Streamed());
    const auto first = Read(*stream, kAudioSampleRate);  // the worker keeps up
    ASSERT_EQ(static_cast<int64_t>(first.size() / 2), kAudioSampleRate);
    streamer_.SetStalled(true);
    // Wait out a refill round that may have begun before the stall, then drain what is there.
    const uint64_t rounds = streamer_.Rounds();
    while (streamer_.Rounds() < rounds + 2) std::this_thread::yield();
    int64_t drained = 0;
    for (auto r = stream->Peek(); r.state == MusicStream::State::Ready; r = stream->Peek()) {
        stream->Consume(r.frames);
        drained += r.frames;
    }
    EXPECT_LE(drained, MusicStream::kBufferFrames);
    EXPECT_EQ(stream->Peek().state, MusicStream::State::Dry) << "nothing old is offered again";
    const uint64_t stalledRounds = streamer_.Rounds();
    while (streamer_.Rounds() < stalledRounds + 2) std::this_thread::yield();
    EXPECT_EQ(stream->Peek().state, MusicStream::State::Dry) << "the stall holds";
    streamer_.SetStalled(false);
    const auto after = Read(*stream, 1000);
    ASSERT_EQ(after.size(), 2000u);
    for (int64_t i = 0; i < 1000; ++i) ASSERT_EQ(after[2 * i], Expected(kAudioSampleRate + drained + i, 0)) << i;
    streamer_.Forget(stream.get());
}

TEST_F(WorkerStream, WithADeviceItsThreadPlaysWhatTheWorkerDecodes) {
    // SDL's dummy driver stands in for a card: its thread calls the mixer at the pace of real
    // time while the worker decodes ahead.
    const char* old = std::getenv("SDL_AUDIODRIVER");
    const std::string saved = old ? old : "";
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    Mixer mixer;
    mixer.Streamer().SetOnWorker(true);
    const int channel = mixer.OpenChannel();
    mixer.SetLoop(channel, true);
    mixer.Play(channel, clip_);
    const int64_t wanted = clip_->HeadFrames() + kAudioSampleRate;  // a second from the file
    std::vector<float> heard(static_cast<size_t>(wanted + kAudioSampleRate) * 2);
    std::atomic<int64_t> count{0};
    SdlAudioDevice device([&](float* out, int frames) {
        mixer.Render(out, frames);
        const int64_t at = count.load(std::memory_order_relaxed);
        const int64_t n = std::min<int64_t>(frames, static_cast<int64_t>(heard.size() / 2) - at);
        std::copy(out, out + n * 2, heard.begin() + at * 2);
        count.store(at + n, std::memory_order_release);
    });
    ASSERT_TRUE(device.Open()) << device.Error();
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (count.load(std::memory_order_acquire) < wanted && std::chrono::steady_clock::now() < giveUp) {
        mixer.Collect();  // what the main thread does every frame
        std::this_thread::yield();
    }
    device.Close();
    if (old) ::setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
    else ::unsetenv("SDL_AUDIODRIVER");
    const int64_t got = count.load(std::memory_order_acquire);
    ASSERT_GE(got, wanted);
    // A machine too busy to decode in time may leave stretches of silence; whatever sounds is
    // the clip, in order, with nothing old or broken among it.
    std::vector<float> sounding;
    for (int64_t i = 0; i < got; ++i)
        if (heard[2 * i] != 0 || heard[2 * i + 1] != 0) sounding.insert(sounding.end(), {heard[2 * i], heard[2 * i + 1]});
    const int64_t frames = static_cast<int64_t>(sounding.size() / 2);
    EXPECT_GT(frames, clip_->HeadFrames() + kAudioSampleRate / 2);
    for (int64_t i = 0; i < frames; ++i) {
        ASSERT_EQ(sounding[2 * i], whole_->Sample(2 * i)) << i;
        ASSERT_EQ(sounding[2 * i + 1], whole_->Sample(2 * i + 1)) << i;
    }
}

}  // namespace
