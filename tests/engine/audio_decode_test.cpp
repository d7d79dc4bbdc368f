// Sound files decode to the device format: 48 kHz stereo, lengths exact (MP3 included, so music
// loops without a gap), other rates and channel counts converted; 16-bit and compressed sources
// as 16-bit samples, finer ones as floats.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "engine/assets/AssetStore.h"
#include "engine/audio/AudioAssetKind.h"
#include "engine/audio/AudioDecoder.h"
#include "support/SoundFileBytes.h"

namespace {

// `format` is a libsndfile container type OR'ed with a sample subtype, and `interleaved` holds
// `channels` values for each frame.
std::string Encode(int format, int rate, int channels, const std::vector<float>& interleaved) {
    return testsupport::SoundFileBytes(format, rate, channels, interleaved);
}

// A 48 kHz stereo 16-bit WAV file holding exactly these samples.
std::string Pcm16Wav(const std::vector<int16_t>& interleaved) {
    // The samples are handed over as int16_t rather than as floats, so tests that compare bit for
    // bit don't depend on a rounding step of their own.
    return testsupport::SoundFileBytes(SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, 2, interleaved);
}

// Left at `hzL`, right at `hzR`, so a swap or a lost side shows.
std::vector<float> Tones(int frames, int rate, double hzL, double hzR) {
    // Two values per frame: frame i has its left sample at 2 * i and its right one at 2 * i + 1.
    std::vector<float> s(static_cast<size_t>(frames) * 2);
    for (int i = 0; i < frames; ++i) {
        // Peaks of 0.5 stay well clear of full scale, so clamping plays no part in the
        // comparisons.
        s[2 * i] = static_cast<float>(0.5 * std::sin(2 * std::numbers::pi * hzL * i / rate));
        s[2 * i + 1] = static_cast<float>(0.5 * std::sin(2 * std::numbers::pi * hzR * i / rate));
    }
    return s;
}

// Root mean square difference over the samples both sides have. A clip of the wrong length goes
// unnoticed here, so callers check Frames() separately. An empty clip gives 0 / 0, a NaN, which
// fails any EXPECT_LT.
double RmsError(const engine::AudioClip& clip, const std::vector<float>& expected) {
    double sum = 0;
    const size_t n = std::min(expected.size(), static_cast<size_t>(clip.Frames() * 2));
    // Sample() counts interleaved samples, not frames, which is why the bound is twice the frame
    // count.
    for (size_t i = 0; i < n; ++i) sum += std::pow(clip.Sample(static_cast<int64_t>(i)) - expected[i], 2);
    return std::sqrt(sum / static_cast<double>(n));
}

// Rising zero crossings of one side, per second: the tone's frequency.
double Frequency(const engine::AudioClip& clip, int side) {
    // Only a step from negative to zero or above counts, so each period adds one. A 300 Hz tone
    // that starts at zero and lasts one second has crossings inside it at 1/300 to 299/300 s: 299,
    // hence the tolerance of 2 in the callers.
    int crossings = 0;
    for (int64_t i = 1; i < clip.Frames(); ++i)
        crossings += clip.Sample(2 * (i - 1) + side) < 0 && clip.Sample(2 * i + side) >= 0;
    return crossings / clip.Length();
}

TEST(AudioDecode, LosslessAndCompressedFilesKeepLengthAndSound) {
    struct Case {
        const char* what;
        int format;
        // Upper bound on the RMS error. A 16-bit step is 1/32768, about 3e-5, so rounding stays
        // below 1e-4; floats need next to nothing, and MP3 is lossy and gets the widest margin.
        double tolerance;
    };
    // An MP3 frame holds 1152 samples at this rate: 48123 / 1152 is about 41.8, so a decoder that
    // handed back whole frames would give at least 48384 and fail the exact length check.
    const int frames = 48000 + 123;  // not a whole number of MP3 frames
    const auto tones = Tones(frames, 48000, 440, 660);
    for (Case c : {Case{"wav16", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1e-4},
                   Case{"wavfloat", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1e-7},
                   Case{"mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 5e-3}}) {
        auto clip = engine::DecodeAudio(Encode(c.format, 48000, 2, tones), c.what);
        // Stops the test here, since the lines below dereference the clip.
        ASSERT_TRUE(clip) << c.what;
        EXPECT_EQ(clip->Frames(), frames) << c.what;
        EXPECT_LT(RmsError(*clip, tones), c.tolerance) << c.what;
    }
}

TEST(AudioDecode, MonoAndOtherRatesBecomeStereo48k) {
    struct Case {
        int rate, channels;
    };
    for (Case c : {Case{22050, 1}, Case{44100, 2}, Case{96000, 1}}) {
        // As many frames as the rate makes one second whatever the rate. A mono file has one tone
        // for both sides, so 300 Hz is expected on each.
        const auto stereo = Tones(c.rate, c.rate, 300, c.channels == 1 ? 300 : 500);  // one second
        std::vector<float> in;
        for (size_t i = 0; i < stereo.size(); i += 2) {
            // For mono only the left value of each pair is kept, which leaves one value per frame.
            in.push_back(stereo[i]);
            if (c.channels == 2) in.push_back(stereo[i + 1]);
        }
        auto clip = engine::DecodeAudio(Encode(SF_FORMAT_WAV | SF_FORMAT_FLOAT, c.rate, c.channels, in), "tone");
        // Resampling may end a frame or so early or late, so the length is not compared exactly.
        EXPECT_NEAR(clip->Frames(), 48000, 2) << c.rate;
        // The pitch shows that samples were converted and not just relabelled: 22050 Hz data taken
        // as 48 kHz would sound at about 653 Hz instead of 300.
        EXPECT_NEAR(Frequency(*clip, 0), 300, 2) << c.rate;
        EXPECT_NEAR(Frequency(*clip, 1), c.channels == 1 ? 300 : 500, 2) << c.rate;
    }
}

TEST(AudioDecode, BrokenSampleValuesBecomeSafe) {
    struct Case {
        float in, out;
    };
    // NaN and both infinities become silence, not full scale; finite values beyond the range are
    // clamped to -1 or 1; 0.25 shows that ordinary values pass unchanged.
    const Case cases[] = {{std::numeric_limits<float>::quiet_NaN(), 0},
                          {std::numeric_limits<float>::infinity(), 0},
                          {-std::numeric_limits<float>::infinity(), 0},
                          {7.5f, 1},
                          {-3, -1},
                          {0.25f, 0.25f}};
    std::vector<float> mono;
    for (const Case& c : cases) mono.push_back(c.in);
    // A float WAV is used because integer formats cannot hold NaN, infinity or 7.5. At 48 kHz
    // there is no resampling to smear one value into its neighbours, so frame i still belongs to
    // case i.
    auto clip = engine::DecodeAudio(Encode(SF_FORMAT_WAV | SF_FORMAT_FLOAT, 48000, 1, mono), "odd.wav");
    ASSERT_EQ(clip->Frames(), static_cast<int64_t>(std::size(cases)));
    for (size_t i = 0; i < std::size(cases); ++i) {
        // The mono value must land on both sides, at 2 * i and 2 * i + 1.
        EXPECT_EQ(clip->Sample(static_cast<int64_t>(2 * i)), cases[i].out) << cases[i].in;
        EXPECT_EQ(clip->Sample(static_cast<int64_t>(2 * i + 1)), cases[i].out) << cases[i].in;
    }
}

TEST(AudioDecode, SixteenBitAndCompressedSourcesGiveSixteenBitClips) {
    struct Case {
        const char* what;
        int format, rate;
        bool pcm16;
    };
    const auto tones = Tones(4800, 48000, 440, 660);
    for (Case c : {Case{"wav16", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, true},
                   Case{"wav8", SF_FORMAT_WAV | SF_FORMAT_PCM_U8, 48000, true},
                   Case{"mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III, 48000, true},
                   Case{"wav16 at 44.1 kHz", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 44100, true},
                   Case{"wav24", SF_FORMAT_WAV | SF_FORMAT_PCM_24, 48000, false},
                   Case{"wavfloat", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 48000, false},
                   Case{"wavfloat at 44.1 kHz", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 44100, false}}) {
        // The tones are computed for 48 kHz even where the file claims 44.1 kHz. That only shifts
        // their pitch, and this test looks at the storage type alone.
        auto clip = engine::DecodeAudio(Encode(c.format, c.rate, 2, tones), c.what);
        // Exactly one of the two pointers is set, and it tells which sample type the clip stores.
        EXPECT_EQ(clip->Pcm16Samples() != nullptr, c.pcm16) << c.what;
        EXPECT_EQ(clip->FloatSamples() != nullptr, !c.pcm16) << c.what;
        // Two sides at 2 or 4 bytes each: 4800 frames take 19200 bytes as 16-bit and 38400 as
        // float. The clip's own frame count is used because resampling changes it.
        EXPECT_EQ(clip->SampleBytes(), static_cast<size_t>(clip->Frames()) * 2 * (c.pcm16 ? 2 : 4)) << c.what;
    }
}

TEST(AudioDecode, SixteenBitSamplesComeBackExactly) {
    // Full scale both ways, the smallest steps, and values between: what the file holds is what plays.
    const std::vector<int16_t> values = {-32768, -32767, -12345, -1, 0, 1, 2, 12345, 32766, 32767};
    std::vector<int16_t> stereo;
    for (int16_t v : values) {
        stereo.push_back(v);
        // -v - 1 mirrors the whole 16-bit range onto itself: -32768 becomes 32767 and back. Plain
        // -v would turn -32768 into 32768, which does not fit.
        stereo.push_back(static_cast<int16_t>(-v - 1));
    }
    auto clip = engine::DecodeAudio(Pcm16Wav(stereo), "steps.wav");
    ASSERT_NE(clip->Pcm16Samples(), nullptr);
    ASSERT_EQ(clip->Frames(), static_cast<int64_t>(values.size()));
    for (size_t i = 0; i < stereo.size(); ++i) {
        EXPECT_EQ(clip->Pcm16Samples()[i], stereo[i]) << i;
        // Dividing by 32768, a power of two, is exact in float, so equality can be demanded:
        // -32768 gives -1 and 32767 just under 1.
        EXPECT_EQ(clip->Sample(static_cast<int64_t>(i)), static_cast<float>(stereo[i]) / 32768.0f) << i;
    }
}

TEST(AudioDecode, BrokenBytesNameTheFile) {
    // An empty file, a RIFF/WAVE header followed by junk, and bytes with no header at all. The
    // explicit length 16 is needed because the literal contains zero bytes, at which the string
    // would otherwise end.
    for (std::string bytes : {std::string(), std::string("RIFF\x10\0\0\0WAVEjunk", 16), std::string(5000, 'x')}) {
        try {
            engine::DecodeAudio(bytes, "Assets/AddressableAssets/Music/Sound/Broken.wav");
            // Reached only when nothing was thrown; another exception type would pass the catch
            // below and fail the test as well.
            ADD_FAILURE() << "decoded " << bytes.size() << " bad bytes";
        } catch (const engine::AssetError& e) {
            EXPECT_NE(std::string(e.what()).find("'Assets/AddressableAssets/Music/Sound/Broken.wav'"), std::string::npos)
                << e.what();
        }
    }
}

TEST(AudioDecode, TheAssetKindDecodesOnTheWorkerAlone) {
    const engine::AssetKind kind = engine::AudioClipKind();
    EXPECT_EQ(kind.name, "AudioClip");
    for (const char* ext : {".wav", ".mp3"})
        EXPECT_NE(std::find(kind.extensions.begin(), kind.extensions.end(), ext), kind.extensions.end()) << ext;
    // An empty `finish` means that `decode` alone yields the complete clip.
    EXPECT_FALSE(kind.finish) << "nothing to do on the main thread";
    engine::AssetSource source;
    source.address = "Assets/AddressableAssets/Music/Sound/Tone.wav";
    source.bytes = Encode(SF_FORMAT_WAV | SF_FORMAT_PCM_16, 48000, 2, Tones(4800, 48000, 440, 660));
    // `decode` is called directly, with no store or worker. The cast gives null if the result is
    // some other asset type, which the next line catches.
    auto clip = std::dynamic_pointer_cast<engine::AudioClip>(kind.decode(source));
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->Frames(), 4800);
}

}  // namespace
