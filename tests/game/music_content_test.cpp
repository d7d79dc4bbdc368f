// Every clip the game can ask for exists in the built content and sounds right to a player:
// audible and unclipped, no click where it starts or ends, and loops that join without a seam.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/assets/AssetStore.h"
#include "engine/audio/AudioAssetKind.h"
#include "engine/audio/AudioDecoder.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Node.h"
#include "engine/device/MemoryPreferenceStore.h"
#include "game/assets/ResourceStation.h"
#include "game/audio/MusicSystem.h"
#include "support/EngineFixture.h"
#include "game/audio/BGMName.h"
#include "game/audio/CatSoundName.h"
#include "game/audio/SoundName.h"
#include "game/audio/SuccessfulSoundName.h"
#include "game/audio/SuperMadSoundName.h"

namespace {

namespace fs = std::filesystem;
// Checks the built music files in two ways. The first test derives the list of expected files from
// the sound-name enums, decodes each one and measures its samples: peak level, the silence at its
// ends, or the step across its loop point. The second preloads the BGM and Sound groups through
// ResourceStation, plays the names through MusicSystem and listens to the mixed output with a tap.
// Both need the content to be built first, since they read it from the binary folder.
const fs::path kMusic = fs::path(SUDSY_BINARY_DIR) / "content/Assets/AddressableAssets/Music";

// The path is relative to kMusic. The flag decides whether the clip is judged by its loop seam or
// by its quiet ends.
struct Expected {
    std::string file;
    bool loops;
};

// The enum's entry names double as file names, so a new entry is expected on disk without any
// change here. "None" stands for no sound and has no file.
template <class E>
void AddAll(std::vector<Expected>& out, const char* group, const char* ext, bool loops) {
    for (const auto& e : sudsy::EnumTable<E>::kEntries)
        if (e.name != "None") out.push_back({std::string(group) + "/" + std::string(e.name) + ext, loops});
}

std::vector<Expected> EveryClip() {
    std::vector<Expected> all;
    AddAll<sudsy::BGMName>(all, "BGM", ".mp3", true);
    AddAll<sudsy::SoundName>(all, "Sound", ".wav", false);
    AddAll<sudsy::CatSoundName>(all, "Sound", ".wav", false);
    AddAll<sudsy::SuccessfulSoundName>(all, "Sound", ".wav", false);
    AddAll<sudsy::SuperMadSoundName>(all, "Sound", ".wav", true);
    for (auto& e : all)
        if (e.file == "Sound/Mad.wav") e.loops = true;  // looped on the mad channels
    return all;
}

TEST(MusicContent, EveryClipIsThereAndSoundsRight) {
    for (const Expected& e : EveryClip()) {
        SCOPED_TRACE(e.file);
        std::ifstream in(kMusic / e.file, std::ios::binary);
        // Ends the whole test, so clips listed after a missing one are not examined in that run.
        ASSERT_TRUE(in) << "missing";
        std::stringstream bytes;
        bytes << in.rdbuf();
        const auto clip = engine::DecodeAudio(bytes.str(), e.file);
        ASSERT_GT(clip->Length(), 0.1);
        // Samples are interleaved in pairs, so a clip has two values for each frame and n counts
        // values, not frames.
        const size_t n = static_cast<size_t>(clip->Frames()) * 2;
        std::vector<float> s(n);
        for (size_t i = 0; i < n; ++i) s[i] = clip->Sample(static_cast<int64_t>(i));
        float peak = 0;
        std::vector<float> steps;
        for (size_t i = 0; i < n; ++i) {
            peak = std::max(peak, std::fabs(s[i]));
            // The previous value of the same channel lies two places back. The neighbour at i - 1
            // belongs to the other channel.
            if (i >= 2) steps.push_back(std::fabs(s[i] - s[i - 2]));
        }
        EXPECT_GT(peak, 0.25f) << "too quiet to hear";
        EXPECT_LT(peak, 0.95f) << "at the edge of clipping";
        // Puts the 99th percentile of the steps in its sorted place without sorting the rest. With
        // 1000 steps that is index 990, so the few largest jumps cannot raise the limit for the
        // loop point.
        std::nth_element(steps.begin(), steps.begin() + steps.size() * 99 / 100, steps.end());
        const float typicalStep = steps[steps.size() * 99 / 100];
        // When looping, the last pair of values is followed directly by the first, so that
        // difference is what a listener would hear as a seam. The floor of 0.01 keeps very smooth
        // clips from being held to an impossibly small step.
        if (e.loops) {
            // The loop point is no bigger a step than the music takes anyway.
            for (int c = 0; c < 2; ++c) EXPECT_LE(std::fabs(s[c] - s[n - 2 + c]), std::max(typicalStep, 0.01f));
        } else {
            // A one-shot starts from silence and returns to it, so both channels must be near zero
            // at each end.
            for (int c = 0; c < 2; ++c) {
                EXPECT_LT(std::fabs(s[c]), 0.01f) << "starts with a click";
                EXPECT_LT(std::fabs(s[n - 2 + c]), 0.01f) << "ends with a click";
            }
        }
    }
}

class MusicPreloaded : public testsupport::EngineTest {};

// As the game runs: the two groups preloaded from the built content, then every name the game
// plays is answered from the cache within the call, without a single complaint.
TEST_F(MusicPreloaded, EveryNameTheGamePlaysIsAnsweredAtOnce) {
    E().SetService<engine::PreferenceStore>(std::make_unique<engine::MemoryPreferenceStore>());
    auto& store = E().Service<engine::AssetStore>();
    store.SetContentRoot(fs::path(SUDSY_BINARY_DIR) / "content");
    engine::RegisterAudioAssetKind(store);
    store.InitializeNow();
    sudsy::ResourceStation::Instance().Initialize();
    auto bgm = sudsy::ResourceStation::asyncPreLoadAllAsset<engine::AudioClip>(sudsy::eBundle::BGM);
    auto sound = sudsy::ResourceStation::asyncPreLoadAllAsset<engine::AudioClip>(sudsy::eBundle::Sound);
    // Loading is spread over frames, so the test keeps running them until both groups are done,
    // and stops if they do not finish.
    ASSERT_TRUE(FramesUntil([&] { return bgm.IsDone() && sound.IsDone(); }));
    bgm.Result();
    sound.Result();

    std::vector<float> out;
    // The tap reports n frames of two values each, hence 2 * n floats.
    E().Service<engine::AudioSystem>().SetTap([&](const float* s, int n) { out.insert(out.end(), s, s + 2 * n); });
    auto& ms = sudsy::MusicSystem::Instance();
    for (const auto& e : sudsy::EnumTable<sudsy::BGMName>::kEntries) {
        if (e.value == sudsy::BGMName::None) continue;
        ms.PlayBGM(e.value);
        // Checked with no frame run since PlayBGM, so the clip has to have been served from the
        // cache inside the call.
        EXPECT_TRUE(ms.BGM->IsPlaying()) << e.name;
        EXPECT_EQ(ms.BGM->Clip()->Name(), e.name);
    }
    // This includes SoundName::None, which the music system must drop without a log line.
    for (const auto& e : sudsy::EnumTable<sudsy::SoundName>::kEntries) ms.PlaySound(e.value);
    for (const auto& e : sudsy::EnumTable<sudsy::CatSoundName>::kEntries) ms.PlaySound(std::string(e.name));
    for (const auto& e : sudsy::EnumTable<sudsy::SuccessfulSoundName>::kEntries) ms.PlaySound(std::string(e.name));
    ms.PlayWaveSound("SuperHitWave");
    ms.PlaySoundLoop(std::string(EnumName(ms.RandomSuperMadSoundName())));
    ms.PlaySoundLoop_2("Mad");
    EXPECT_TRUE(ms.SoundLoop->IsPlaying());
    EXPECT_TRUE(ms.SoundLoop_2->IsPlaying());
    Frames(30);
    // Whatever was logged since the start, at whatever level, counts as a failure and is shown by
    // its text.
    for (const auto& line : Log().lines) ADD_FAILURE() << line.text;
    // Everything at once, as loud as the game gets: the limiter keeps it under full scale.
    float peak = 0;
    for (float v : out) peak = std::max(peak, std::fabs(v));
    // The lower bound proves that sound really reached the tap. Without it, silence would pass the
    // check on the upper one.
    EXPECT_GT(peak, 0.3f);
    EXPECT_LT(peak, 1.0f);
}

}  // namespace
