// What a player hears from one channel, measured on the mixed samples.
#include <gtest/gtest.h>

#include "engine/audio/Mixer.h"
#include "engine/platform/HeadlessPlatform.h"
#include "engine/audio_support.h"

using namespace audiotest;

namespace {

constexpr float kTol = 1e-5f;

class AudioChannel : public AudioTest {};

TEST_F(AudioChannel, VolumeScalesTheClip) {
    struct Case {
        float volume, expected;
    };
    for (Case c : {Case{1.0f, 0.5f}, Case{0.5f, 0.25f}, Case{0.1f, 0.05f}, Case{0.0f, 0.0f}, Case{1.7f, 0.5f},
                   Case{-2.0f, 0.0f}}) {
        auto& src = NewSource();
        src.SetClip(Constant(48000, 0.5f));
        src.SetVolume(c.volume);
        src.Play();
        out.clear();
        Frames(2);
        EXPECT_NEAR(L(0), c.expected, kTol) << "volume " << c.volume;
        EXPECT_NEAR(L(Mixed() - 1), c.expected, kTol) << "volume " << c.volume;
        engine::Destroy(&src.GetNode());
        Frames(2);  // destroyed at the end of the first, faded out in the second
    }
}

TEST_F(AudioChannel, VolumeChangeWhilePlayingGlidesThenHolds) {
    auto& src = NewSource();
    src.SetClip(Constant(48000, 0.8f));
    src.Play();
    Frames(1);
    src.SetVolume(0.25f);
    Frames(1);
    // No jump in the first sample after the change, the new level well before the frame ends.
    EXPECT_GT(L(kFrameSamples), 0.75f);
    EXPECT_NEAR(L(kFrameSamples + engine::Mixer::kGlideFrames), 0.2f, kTol);
    EXPECT_NEAR(L(Mixed() - 1), 0.2f, kTol);
}

TEST_F(AudioChannel, MuteSilencesButTheClipRunsOn) {
    const int length = 48000;
    auto& src = NewSource();
    src.SetClip(Ramp(length, 0.8f));
    src.Play();
    Frames(10);
    src.SetMute(true);
    Frames(20);
    EXPECT_TRUE(src.IsPlaying());
    EXPECT_EQ(Peak(11 * kFrameSamples, 30 * kFrameSamples), 0.0f);
    src.SetMute(false);
    Frames(10);
    // The last frame heard comes from where the clip would be had it never been muted.
    const int position = 40 * kFrameSamples - 1;
    EXPECT_NEAR(L(Mixed() - 1), 0.8f * position / length, kTol);
}

TEST_F(AudioChannel, OneShotsOverlapAndFollowTheChannel) {
    auto& src = NewSource();
    src.PlayOneShot(Constant(48000, 0.1f));
    Frames(1);
    src.PlayOneShot(Constant(48000, 0.1f), 2.0f);  // a louder second shot on top of the first
    Frames(1);
    src.SetVolume(0.5f);
    Frames(1);
    src.SetMute(true);
    Frames(1);
    src.SetMute(false);
    Frames(1);
    EXPECT_NEAR(L(kFrameSamples - 1), 0.1f, kTol);
    EXPECT_NEAR(L(2 * kFrameSamples - 1), 0.3f, kTol);
    EXPECT_NEAR(L(3 * kFrameSamples - 1), 0.15f, kTol);
    EXPECT_EQ(L(4 * kFrameSamples - 1), 0.0f);
    EXPECT_NEAR(L(5 * kFrameSamples - 1), 0.15f, kTol);
    EXPECT_FALSE(src.IsPlaying()) << "one-shots are not the channel's clip";
}

TEST_F(AudioChannel, OneShotAndClipSoundTogether) {
    auto& src = NewSource();
    src.SetClip(Constant(48000, 0.2f));
    src.SetLoop(true);
    src.Play();
    src.PlayOneShot(Constant(kFrameSamples / 2, 0.3f));
    Frames(1);
    EXPECT_NEAR(L(0), 0.5f, kTol);
    EXPECT_NEAR(L(kFrameSamples / 2), 0.2f, kTol) << "the one-shot has ended, the clip goes on";
}

TEST_F(AudioChannel, ClearingLoopLetsTheCurrentPassFinish) {
    const int length = 1000;
    auto& src = NewSource();
    src.SetClip(Ramp(length, 0.5f));
    src.SetLoop(true);
    src.Play();
    Frames(3);  // 2400 frames: the clip has wrapped twice
    EXPECT_TRUE(src.IsPlaying());
    EXPECT_NEAR(L(length + 500), L(500), kTol) << "looping repeats the clip";
    src.SetLoop(false);
    Frames(2);
    EXPECT_FALSE(src.IsPlaying());
    // The third pass runs to its end (frame 2999) and nothing follows.
    EXPECT_NEAR(L(3 * length - 1), 0.5f * (length - 1) / length, kTol);
    EXPECT_EQ(Peak(3 * length, Mixed()), 0.0f);
}

TEST_F(AudioChannel, PlayingStateAcrossTheClipsLife) {
    auto& src = NewSource();
    EXPECT_FALSE(src.IsPlaying());
    src.Play();  // no clip: nothing to play
    EXPECT_FALSE(src.IsPlaying());
    src.SetClip(Constant(1000, 0.4f));
    src.Play();
    EXPECT_TRUE(src.IsPlaying()) << "at once, before any sample is mixed";
    Frames(1);
    EXPECT_TRUE(src.IsPlaying());
    Frames(1);
    EXPECT_FALSE(src.IsPlaying()) << "a clip without loop ends by itself";
    EXPECT_EQ(Peak(1000, Mixed()), 0.0f);
    src.Play();  // starts again from the beginning
    Frames(1);
    EXPECT_TRUE(src.IsPlaying());
    EXPECT_NEAR(L(2 * kFrameSamples), 0.4f, kTol);
}

TEST_F(AudioChannel, StopEndsClipAndOneShotsWithoutAClick) {
    auto& src = NewSource();
    src.SetClip(Constant(48000, 0.4f));
    src.Play();
    src.PlayOneShot(Constant(48000, 0.2f));
    Frames(1);
    src.Stop();
    EXPECT_FALSE(src.IsPlaying());
    Frames(2);
    // A short fade rather than a jump to silence, then nothing.
    EXPECT_GT(L(kFrameSamples), 0.55f);
    EXPECT_EQ(Peak(kFrameSamples + engine::Mixer::kGlideFrames, Mixed()), 0.0f);
}

TEST_F(AudioChannel, NewClipStopsTheOldOne) {
    auto& src = NewSource();
    src.SetClip(Constant(48000, 0.4f));
    src.Play();
    Frames(1);
    src.SetClip(Constant(48000, 0.1f));
    EXPECT_FALSE(src.IsPlaying());
    Frames(1);
    EXPECT_EQ(L(Mixed() - 1), 0.0f);
    src.Play();
    Frames(1);
    EXPECT_NEAR(L(Mixed() - 1), 0.1f, kTol);
}

TEST_F(AudioChannel, PauseHoldsEverythingInSilence) {
    const int length = 48000;
    auto& src = NewSource();
    src.SetClip(Ramp(length, 0.8f));
    src.Play();
    Frames(5);
    auto& platform = static_cast<engine::HeadlessPlatform&>(E().platform());
    platform.Inject({engine::PlatformEvent::Type::Pause});
    Frames(10);
    EXPECT_EQ(Peak(5 * kFrameSamples, 15 * kFrameSamples), 0.0f);
    EXPECT_TRUE(src.IsPlaying());
    platform.Inject({engine::PlatformEvent::Type::Resume});
    Frames(1);
    // The clip resumes where it was held, not where it would be had it run on.
    EXPECT_NEAR(L(16 * kFrameSamples - 1), 0.8f * (6 * kFrameSamples - 1) / length, kTol);
}

TEST_F(AudioChannel, DisabledSourceStopsAndRefusesToPlay) {
    auto& src = NewSource("Quiet");
    src.SetClip(Constant(48000, 0.4f));
    src.Play();
    Frames(1);
    src.SetEnabled(false);
    EXPECT_FALSE(src.IsPlaying());
    src.Play();
    EXPECT_FALSE(src.IsPlaying());
    EXPECT_TRUE(Log().Contains(engine::LogLevel::Warning, "Audio: Play on the disabled audio source on 'Quiet' does nothing"));
}

TEST_F(AudioChannel, PlayOnAwakeStartsWhenEnabled) {
    auto* node = engine::Node::Create("Auto");
    node->SetActive(false);
    auto& src = node->AddComponent<engine::AudioSource>();
    src.SetClip(Constant(48000, 0.3f));
    src.SetPlayOnAwake(true);
    EXPECT_FALSE(src.IsPlaying());
    node->SetActive(true);
    EXPECT_TRUE(src.IsPlaying());
}

}  // namespace
