// The mix as a whole: many channels never clip, broken samples stay silent, a destroyed source
// lets go of its clips, and the frame clock renders exactly the frames' worth of samples.
#include <gtest/gtest.h>

#include <sndfile.h>
#include <unistd.h>

#include <filesystem>
#include <limits>

#include "engine/audio/Mixer.h"
#include "engine/audio_support.h"

using namespace audiotest;

namespace {

class AudioMix : public AudioTest {};

TEST_F(AudioMix, LoudSumIsLimitedBelowFullScale) {
    for (int i = 0; i < 5; ++i) {
        auto& src = NewSource();
        // A square wave that flips every 40 frames. All five sources start together and stay in
        // phase, so the raw sum reaches 5 * 0.95 = 4.75, far over full scale.
        src.SetClip(MakeClip(48000, [](int f) { return (f / 40) % 2 ? 0.95f : -0.95f; }));
        src.Play();
    }
    Frames(30);
    // The margin of 1e-6 only allows for float rounding.
    EXPECT_LE(Peak(0, Mixed()), engine::Mixer::kLimit + 1e-6f);
    // Limited, not silenced: the square wave is still there at close to the limit.
    EXPECT_GT(Peak(Mixed() - kFrameSamples, Mixed()), 0.8f);
}

TEST_F(AudioMix, QuietMixPassesUntouched) {
    auto& a = NewSource();
    auto& b = NewSource();
    a.SetClip(Constant(48000, 0.3f));
    b.SetClip(Constant(48000, -0.1f));
    a.Play();
    b.Play();
    Frames(3);
    // 0.3 - 0.1 = 0.2 at the first, middle and last frame: the sources add up plainly, and the
    // very first sample is already at full level, with no fade-in.
    for (size_t i : {size_t{0}, Mixed() / 2, Mixed() - 1}) EXPECT_NEAR(L(i), 0.2f, 1e-6f);
}

TEST_F(AudioMix, BrokenSamplesAreSilenced) {
    auto& src = NewSource();
    // NaN spreads through every sum it enters, so one bad clip could spoil the other source and
    // any gain the limiter carries on from block to block.
    src.SetClip(Constant(2000, std::numeric_limits<float>::quiet_NaN()));
    src.Play();
    auto& ok = NewSource();
    ok.SetClip(Constant(48000, 0.25f));
    ok.Play();
    Frames(4);
    for (float v : out) ASSERT_TRUE(std::isfinite(v));
    EXPECT_NEAR(L(Mixed() - 1), 0.25f, 1e-6f) << "the limiter was not thrown off by the bad clip";
}

TEST_F(AudioMix, ClipsAreLetGoOnceNothingPlaysThem) {
    // Watches the clip without owning it, so expired() turns true once the last owner has let go.
    std::weak_ptr<engine::AudioClip> watch;
    {
        auto clip = Constant(1000, 0.1f);
        watch = clip;
        auto& src = NewSource();
        // The clip gets several holders in turn: a one-shot, the source's own clip and its main
        // play. Clearing the source's clip and leaving the scope drops the test's holds, so what
        // remains is the mixer's.
        src.PlayOneShot(clip);
        src.SetClip(clip);
        src.Play();
        src.SetClip(nullptr);
    }
    EXPECT_FALSE(watch.expired()) << "still queued for the mixer";
    // Rendering lets the mixer work through what was queued and give the clip up.
    Frames(3);
    EXPECT_TRUE(watch.expired());
}

TEST_F(AudioMix, DestroyedSourceFreesItsChannel) {
    // Far more sources over time than the mixer has channels.
    for (int i = 0; i < engine::Mixer::kMaxChannels * 3; ++i) {
        auto& src = NewSource();
        src.SetClip(Constant(100, 0.1f));
        src.Play();
        // Stops at the first source that gets no channel, and so tells how many rounds went well.
        ASSERT_TRUE(src.IsPlaying()) << "source " << i;
        // Destroyed while still playing, before a frame has run: the channel has to come back even
        // though the clip never reached its end.
        engine::Destroy(&src.GetNode());
        Frames(1);
    }
    EXPECT_EQ(Log().lines.size(), 0u);
}

TEST_F(AudioMix, FrameClockRendersEachFramesSamples) {
    Frames(7);
    EXPECT_EQ(Mixed(), 7u * kFrameSamples);
    EXPECT_EQ(E().Service<engine::AudioSystem>().RenderedFrames(), 7 * kFrameSamples);
}

TEST_F(AudioMix, TooManyOneShotsAreDroppedAndReported) {
    auto& src = NewSource();
    // All on one source, so voices run out and not channels. The clips are long enough to overlap,
    // and at 0.001 each they are quiet.
    for (int i = 0; i < engine::Mixer::kMaxVoices + 3; ++i) src.PlayOneShot(Constant(48000, 0.001f));
    Frames(1);
    // The three losses are gathered into one line with a count.
    EXPECT_TRUE(Log().Contains(engine::LogLevel::Warning, "Audio: 3 one-shot sound(s) dropped, every voice was busy"));
    // Every voice that got through adds 0.001, so the level of the first frame counts the voices
    // that sound.
    EXPECT_NEAR(L(0), engine::Mixer::kMaxVoices * 0.001f, 1e-4f);
}

TEST_F(AudioMix, CaptureFileHoldsExactlyWhatWasMixed) {
    // The process id keeps test runs going on at the same time from writing to the same file.
    const auto path = std::filesystem::temp_directory_path() / ("sudsy_capture_" + std::to_string(::getpid()) + ".wav");
    ASSERT_TRUE(E().Service<engine::AudioSystem>().CaptureTo(path));
    auto& src = NewSource();
    // A ramp changes from frame to frame, so samples that are lost or shifted in the file show up
    // as differences.
    src.SetClip(Ramp(48000, 0.5f));
    src.Play();
    Frames(12);
    // The capture has to be stopped before the file is opened for reading, so that everything
    // mixed has been written.
    E().Service<engine::AudioSystem>().StopCapture();

    SF_INFO info{};
    SNDFILE* f = sf_open(path.string().c_str(), SFM_READ, &info);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(info.samplerate, 48000);
    EXPECT_EQ(info.channels, 2);
    std::vector<float> back(out.size());
    // sf_readf_float counts frames, not samples, so `back` needs room for twice that number.
    EXPECT_EQ(sf_readf_float(f, back.data(), static_cast<sf_count_t>(Mixed())), static_cast<sf_count_t>(Mixed()));
    sf_close(f);
    std::filesystem::remove(path);
    // The odd stride lands on left and right in turn (0, 997, 1994). The tolerance is a little
    // over one 16-bit step of 1/32768.
    for (size_t i = 0; i < out.size(); i += 997) EXPECT_NEAR(back[i], out[i], 1.0 / 32000) << i;
}

TEST_F(AudioMix, CaptureToAnImpossiblePlaceIsReported) {
    EXPECT_FALSE(E().Service<engine::AudioSystem>().CaptureTo("/nonexistent-folder/x.wav"));
    // One line in all: the failure is logged once.
    ASSERT_EQ(Log().lines.size(), 1u);
    EXPECT_EQ(Log().lines[0].text.rfind("Audio: cannot write the audio file '/nonexistent-folder/x.wav'", 0), 0u);
    Frames(2);  // the mix goes on without the file
    EXPECT_EQ(Mixed(), 2u * kFrameSamples);
}

}  // namespace

namespace {

// The same sounds as 16-bit and as float samples mix to the same output, through a volume
// glide, a one-shot over the main clip, a mute, and the fade-out of a stop.
TEST(AudioMixSamples, SixteenBitClipsMixExactlyLikeTheirValuesAsFloats) {
    std::vector<int16_t> pcm(2 * 4000);
    // Scatters the values over -30000 to 30000, inside the 16-bit range: index 0 gives -30000 and
    // index 1 gives -27269. No value occurs twice, so reading from a wrong position cannot go
    // unnoticed.
    for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = static_cast<int16_t>(((static_cast<int>(i) * 2731) % 60001) - 30000);
    std::vector<float> floats(pcm.size());
    // The same scale that AudioClip::Sample() applies to 16-bit data, so both clips stand for
    // identical numbers.
    for (size_t i = 0; i < pcm.size(); ++i) floats[i] = static_cast<float>(pcm[i]) / 32768.0f;
    // Runs one fixed script on a mixer of its own, so neither run inherits gains or voices from
    // the other. Six blocks of 256 frames make 1536, less than the clip's 4000, so the main play
    // ends through Stop and not by running out.
    auto mix = [](std::shared_ptr<const engine::AudioClip> clip) {
        engine::Mixer m;
        const int ch = m.OpenChannel();
        std::vector<float> out, block(2 * 256);
        auto render = [&] {
            m.Render(block.data(), 256);
            out.insert(out.end(), block.begin(), block.end());
        };
        m.SetVolume(ch, 0.5f);
        m.Play(ch, clip);
        render();
        m.SetVolume(ch, 0.8f);
        // The one-shot starts at the clip's beginning while the main play is already 256 frames
        // in, so two different positions are summed.
        m.PlayOneShot(ch, clip, 0.3f);
        render();
        render();
        m.SetMute(ch, true);
        render();
        m.SetMute(ch, false);
        render();
        // The block after the stop is rendered too, because it holds the fade-out.
        m.Stop(ch);
        render();
        return out;
    };
    const auto fromPcm = mix(std::make_shared<engine::AudioClip>(pcm));
    const auto fromFloats = mix(std::make_shared<engine::AudioClip>(floats));
    ASSERT_EQ(fromPcm.size(), fromFloats.size());
    float loudest = 0;
    for (size_t i = 0; i < fromPcm.size(); ++i) {
        // Compared for equality, without a tolerance: both sample types must go through the same
        // arithmetic in the same order.
        ASSERT_EQ(fromPcm[i], fromFloats[i]) << i;
        loudest = std::max(loudest, std::fabs(fromPcm[i]));
    }
    // Guards against a hollow pass, since two silent mixes would be equal too.
    EXPECT_GT(loudest, 0.3f) << "the clips were heard";
}

}  // namespace
