// Clips through the asset store, and the audio source as templates and scenes give it.
#include <gtest/gtest.h>

#include "assets_fixture.h"
#include "engine/assets/NodeTemplate.h"
#include "engine/audio/AudioAssetKind.h"
#include "engine/audio/AudioComponents.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/audio_support.h"

namespace {

using namespace engine;

// Checks clips and audio sources that come from content files, down to the samples that are mixed.
// The fixture taps the audio system and registers the audio components before a test body runs;
// AudioStore() then adds the clip kind and is called once the test's files are written. From there
// a test loads a clip or a template, instantiates the template under a node, and looks at the
// source, the log or the collected samples.
class AudioAssets : public testsupport::ContentTest {
protected:
    AudioAssets() {
        // Each of the n frames holds two samples, so 2 * n floats are copied; n = 800 adds 1600
        // values.
        E().Service<AudioSystem>().SetTap([this](const float* s, int n) { out.insert(out.end(), s, s + 2 * n); });
        RegisterAudioComponents(E().Service<ComponentRegistry>());
    }
    AssetStore& AudioStore() {
        AssetStore& store = Store();
        RegisterAudioAssetKind(store);
        return store;
    }
    std::vector<float> out;
};

TEST_F(AudioAssets, ClipLoadsInALaterFrameOrFailsNamingTheFile) {
    AddAsset("Music/Sound/Tick.wav", audiotest::WavBytes(4800, 0.25f));
    // Begins like a WAV file and has the right extension, so a decoder is chosen for it and the
    // failure has to come from the decoding.
    AddAsset("Music/Sound/Broken.wav", "RIFF....WAVEnot really");
    AssetStore& store = AudioStore();
    auto good = store.Load<AudioClip>(std::string(kRoot) + "Music/Sound/Tick.wav");
    auto bad = store.Load<AudioClip>(std::string(kRoot) + "Music/Sound/Broken.wav");
    EXPECT_FALSE(good.IsDone());
    Await(good);
    Await(bad);
    auto clip = good.Result();
    EXPECT_EQ(clip->Name(), "Tick");
    EXPECT_EQ(clip->Frames(), 4800);
    EXPECT_NEAR(clip->Sample(100), 0.25f, 1e-4f);
    EXPECT_NE(FailureOf(bad).find("Assets/AddressableAssets/Music/Sound/Broken.wav"), std::string::npos) << FailureOf(bad);
}

// The clip arrives as a dependency of the template, and playOnAwake starts it without a call to
// Play. The clip's level of 0.4 at volume 0.5 gives the 0.2 expected in the output.
TEST_F(AudioAssets, SourceFromATemplatePlaysOnAwake) {
    AddAsset("Music/Sound/Hum.wav", audiotest::WavBytes(48000, 0.4f));
    AddAsset("Prefab/Radio.prefab", R"({"name": "Radio", "components": [{"type": "AudioSource", "fields": {
        "clip": {"asset": "Assets/AddressableAssets/Music/Sound/Hum.wav"},
        "volume": 0.5, "loop": true, "mute": false, "playOnAwake": true}}]})");
    auto task = AudioStore().Load<NodeTemplate>(std::string(kRoot) + "Prefab/Radio.prefab");
    Await(task);
    Node* radio = task.Result()->Instantiate(Node::Create("Room"));
    auto* source = radio->GetComponent<AudioSource>();
    ASSERT_TRUE(source);
    EXPECT_TRUE(source->IsPlaying());
    EXPECT_TRUE(source->Loop());
    EXPECT_EQ(source->Volume(), 0.5f);
    ASSERT_TRUE(source->Clip());
    EXPECT_EQ(source->Clip()->Name(), "Hum");
    // Drops what was collected earlier, so the last value comes from the two frames run next.
    out.clear();
    Frames(2);
    EXPECT_NEAR(out.back(), 0.2f, 1e-4f);
}

// Bad fields do not stop the node from being made: a text asset given as clip leaves the source
// without one, and volume 3 becomes 1, each with its own error in the log.
TEST_F(AudioAssets, BadSourceFieldsAreLoggedWithTheirPlace) {
    AddAsset("Table/Notes.json", "{}");
    AddAsset("Prefab/Odd.prefab", R"({"name": "Odd", "components": [{"type": "AudioSource", "fields": {
        "clip": {"asset": "Assets/AddressableAssets/Table/Notes.json"}, "volume": 3}}]})");
    auto task = AudioStore().Load<NodeTemplate>(std::string(kRoot) + "Prefab/Odd.prefab");
    Await(task);
    Node* odd = task.Result()->Instantiate(Node::Create("Room"));
    auto* source = odd->GetComponent<AudioSource>();
    ASSERT_TRUE(source);
    EXPECT_FALSE(source->Clip());
    EXPECT_EQ(source->Volume(), 1.0f) << "clamped";
    EXPECT_TRUE(LoggedError("Prefab/Odd.prefab")) << "the message names the file";
    EXPECT_TRUE(LoggedError("\"clip\" is no audio clip"));
    EXPECT_TRUE(LoggedError("\"volume\" must lie between 0 and 1; clamped"));
}

}  // namespace
