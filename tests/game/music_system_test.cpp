// The music system as the game uses it, heard through the mixer: music that is not restarted,
// mute settings stored and obeyed, loops that the sound setting keeps silent, volumes that come
// back to what the scene gave, and sounds that are never asked for.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/assets/NodeTemplate.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Node.h"
#include "game/GameComponents.h"
#include "engine/device/MemoryPreferenceStore.h"
#include "game/assets/ResourceStation.h"
#include "game/audio/MusicSystem.h"
#include "game/data/PlayerPrefsSystem.h"
#include "engine/assets_fixture.h"

namespace {

using namespace sudsy;
// Drives MusicSystem with small synthetic clips and reads the result from the mixer's output, so
// the tests check what would be heard as well as the state of the channels. The fixture puts the
// clips into the ResourceStation cache over an empty content root, which makes the cached names
// play at once and other names fail. Make builds the system the way a scene would, and Frames
// advances the mixer, whose samples the tap appends to one buffer. Mute settings live in
// PlayerPrefsSystem, so a test that needs a stored setting writes it before calling Make.
constexpr int kFrame = 800;

// Writes the same value to both channels. A ramp climbs from 0 towards top, so the output level
// tells the playing position, while a flat clip makes the level tell the volume.
std::shared_ptr<engine::AudioClip> Clip(int frames, float top, bool ramp) {
    std::vector<float> s(static_cast<size_t>(frames) * 2);
    for (int i = 0; i < frames; ++i)
        s[2 * i] = s[2 * i + 1] = ramp ? top * static_cast<float>(i) / static_cast<float>(frames) : top;
    return std::make_shared<engine::AudioClip>(std::move(s));
}

class MusicSystemTest : public testsupport::ContentTest {
protected:
    // The preference store is replaced before a music system exists, so its mute settings are read
    // from memory. The clips are cached last, once ResourceStation has been initialised.
    MusicSystemTest() {
        E().SetService<engine::PreferenceStore>(std::make_unique<engine::MemoryPreferenceStore>());
        E().Service<engine::AudioSystem>().SetTap([this](const float* s, int n) { out.insert(out.end(), s, s + 2 * n); });
        Store();  // an empty content root: only the cached clips exist
        ResourceStation::Instance().Initialize();
        // The ramp is long enough to keep rising through a whole test. The flat clips have
        // different levels, so the output shows which of them is sounding.
        Cache(eBundle::BGM, "BGM2", Clip(480000, 0.5f, true));
        Cache(eBundle::BGM, "Result", Clip(480000, 0.2f, false));
        Cache(eBundle::Sound, "ButtonYes", Clip(48000, 0.1f, false));
        Cache(eBundle::Sound, "Mad", Clip(24000, 0.05f, false));
        Cache(eBundle::Sound, "SuperMad_1", Clip(24000, 0.07f, false));
    }
    void Cache(eBundle group, const char* name, std::shared_ptr<engine::AudioClip> clip) {
        // Kept as well as cached, so tests can compare a channel's clip by pointer.
        clips[name] = clip;
        ResourceStation::AddAssetToPool(ResourceStation::Key(group, name), clip);
    }
    // Builds the system with channels at the given volumes, as a scene would give them.
    MusicSystem& Make(float bgm = 1, float sound = 1, float wave = 1) {
        auto* node = engine::Node::Create("MusicSystem");
        // The node stays inactive while it is wired, so the system starts only when its channels
        // and their volumes are in place. Started earlier, it could not take its default volumes
        // from them.
        node->SetActive(false);
        auto& ms = node->AddComponent<MusicSystem>();
        // Only three channels are supplied. The two loop channels are left empty, so the system
        // has to create them itself.
        for (auto [ref, v] : {std::pair{&ms.BGM, bgm}, std::pair{&ms.Sound, sound}, std::pair{&ms.WaveSound, wave}}) {
            auto& src = node->AddComponent<engine::AudioSource>();
            src.SetVolume(v);
            *ref = &src;
        }
        MusicSystem::SetInstance(&ms);
        node->SetActive(true);
        return ms;
    }
    // The first channel's value in the newest frame. Before anything has been mixed, size() - 2
    // wraps to a huge index and at() throws instead of reading outside the buffer.
    float Last() const { return out.at(out.size() - 2); }
    std::vector<float> out;
    std::map<std::string, std::shared_ptr<engine::AudioClip>> clips;
};

TEST_F(MusicSystemTest, CreationMakesMissingChannelsKeepsDefaultsAndSurvivesLoads) {
    // Stored before the system exists, so the mute found below can only come from start-up.
    PlayerPrefsSystem::SetIsMuteBGM(true);
    MusicSystem& ms = Make(0.8f, 0.6f, 0.4f);
    for (auto* ch : {&ms.SoundLoop, &ms.SoundLoop_2}) ASSERT_TRUE(*ch) << "created on the node";
    EXPECT_EQ(ms.SoundLoop->Volume(), 1.0f) << "a created channel has the engine's defaults";
    EXPECT_EQ(ms.DefaultBGMVolume, 0.8f);
    EXPECT_EQ(ms.DefaultSoundVolume, 0.6f);
    EXPECT_EQ(ms.DefaultWaveSoundVolume, 0.4f);
    EXPECT_TRUE(ms.BGM->Mute()) << "the stored setting was applied";
    EXPECT_FALSE(ms.Sound->Mute());
    // The system has moved its node into the persistent scene, which is what keeps it when other
    // scenes are loaded.
    EXPECT_EQ(ms.GetNode().GetScene(), &E().scenes().PersistentScene());
    EXPECT_EQ(ms.NowBGM, BGMName::None);
    EXPECT_EQ(ms.SoundLoopNow, SoundName::None);
}

TEST_F(MusicSystemTest, ChannelsFromSceneDataGiveTheDefaultVolumes) {
    auto& registry = E().Service<engine::ComponentRegistry>();
    // The prefab names its components as text, so the types must be registered before the template
    // is instantiated.
    engine::RegisterEngineComponents(registry);
    RegisterGameComponents(registry);
    AddAsset("Prefab/Music.prefab", R"({"name": "MusicSystem", "components": [
        {"type": "AudioSource", "fields": {"volume": 0.7}},
        {"type": "MusicSystem", "fields": {"BGM": {"node": "", "type": "AudioSource"},
                                           "Sound": {"node": "Effects", "type": "AudioSource"},
                                           "WaveSound": {"node": "Effects/Wave", "type": "AudioSource"}}}],
      "children": [{"name": "Effects", "components": [{"type": "AudioSource", "fields": {"volume": 0.6}}],
                    "children": [{"name": "Wave", "components": [{"type": "AudioSource", "fields": {"volume": 0.3}}]}]}]})");
    auto task = Store().Load<engine::NodeTemplate>(std::string(kRoot) + "Prefab/Music.prefab");
    Await(task);
    engine::Node* node = task.Result()->Instantiate(engine::Node::Create("Scene"));
    auto* ms = node->GetComponent<MusicSystem>();
    ASSERT_TRUE(ms);
    // An empty node path in the scene data means the node that holds the component, and
    // "Effects/Wave" is a path below it.
    EXPECT_EQ(ms->BGM.Get(), node->GetComponent<engine::AudioSource>());
    EXPECT_EQ(ms->WaveSound.Get(), node->Find("Effects/Wave")->GetComponent<engine::AudioSource>());
    EXPECT_FLOAT_EQ(ms->DefaultBGMVolume, 0.7f);
    EXPECT_FLOAT_EQ(ms->DefaultSoundVolume, 0.6f);
    EXPECT_FLOAT_EQ(ms->DefaultWaveSoundVolume, 0.3f);
    ASSERT_TRUE(ms->SoundLoop);
    EXPECT_EQ(ms->SoundLoop->NodePtr(), node) << "the missing loops are made on the system's node";
}

TEST_F(MusicSystemTest, SameMusicTwiceDoesNotRestartButRestartsAStoppedChannel) {
    MusicSystem& ms = Make();
    ms.PlayBGM(BGMName::BGM2);
    Frames(30);
    const float before = Last();
    ms.PlayBGM(BGMName::BGM2);
    Frames(1);
    // After 30 frames the ramp is at about 24000 / 480000 * 0.5 = 0.025. A restart would have
    // dropped it below 0.001, so a higher value proves that playback simply went on.
    EXPECT_GT(Last(), before) << "the ramp went on rising: not restarted";
    ms.BGM->Stop();
    Frames(1);
    EXPECT_FALSE(ms.BGM->IsPlaying());
    // The same name as NowBGM, but the channel is stopped. Skipping a repeated request therefore
    // depends on the channel still playing, not on the name alone.
    ms.PlayBGM(BGMName::BGM2);
    EXPECT_TRUE(ms.BGM->IsPlaying());
}

TEST_F(MusicSystemTest, MutedMusicLoadsSilentlyAndUnmutingStartsIt) {
    MusicSystem& ms = Make();
    ms.SetBGMMute(true);
    ms.PlayBGM(BGMName::Result);
    // While muted, the request still records its name and loads its clip and only the start is
    // held back, so unmuting has something to play.
    EXPECT_EQ(ms.NowBGM, BGMName::Result);
    EXPECT_EQ(ms.BGM->Clip(), clips["Result"]);
    EXPECT_FALSE(ms.BGM->IsPlaying());
    Frames(2);
    EXPECT_EQ(Last(), 0.0f);
    ms.SetBGMMute(false);
    EXPECT_TRUE(ms.BGM->IsPlaying());
    // SetBGMMute also writes the setting through to the preferences, not just to the channel.
    EXPECT_FALSE(PlayerPrefsSystem::IsMuteBGM());
    Frames(2);
    EXPECT_NEAR(Last(), 0.2f, 1e-5f);
}

TEST_F(MusicSystemTest, NoneIsNeverRequested) {
    MusicSystem& ms = Make();
    ms.PlaySound(SoundName::None);
    ms.PlaySound(SoundName::ButtonYes);
    Frames(1);
    for (const auto& line : Log().lines) ADD_FAILURE() << line.text;
    // ButtonYes is answered from the cache, so zero requests shows that None did not reach the
    // asset store either.
    EXPECT_EQ(E().Service<engine::AssetStore>().GetStats().requests, 0u);
    EXPECT_NEAR(Last(), 0.1f, 1e-5f);
}

TEST_F(MusicSystemTest, SoundSettingKeepsLoopsMuted) {
    PlayerPrefsSystem::SetIsMuteSound(true);
    MusicSystem& ms = Make();
    // What the mad phase does: loop, half volume, unmute.
    ms.PlaySoundLoop(std::string("SuperMad_1"));
    ms.PlaySoundLoop_2("Mad");
    ms.SetSoundLoopVolume(0.5f);
    // This call lifts the mute for the mad phase, but the player's sound setting outranks it: both
    // channels stay muted and do not loop.
    ms.SetLoopSoundMute(false);
    for (auto* ch : {&ms.SoundLoop, &ms.SoundLoop_2}) {
        EXPECT_TRUE((*ch)->Mute());
        EXPECT_FALSE((*ch)->Loop());
    }
    Frames(2);
    EXPECT_EQ(Last(), 0.0f);
}

TEST_F(MusicSystemTest, MadLoopsPlayAtHalfVolumeWhenSoundIsOn) {
    MusicSystem& ms = Make();
    ms.PlaySoundLoop(std::string("SuperMad_1"));
    ms.PlaySoundLoop_2("Mad");
    ms.SetSoundLoopVolume(0.5f);
    ms.SetLoopSoundMute(false);
    Frames(60);  // two passes of the half-second loops
    EXPECT_TRUE(ms.SoundLoop->IsPlaying());
    // Both loops sound together at half volume: 0.5 * (0.07 + 0.05) = 0.06. Both are still playing
    // after a second, so they really repeat.
    EXPECT_NEAR(Last(), 0.5f * (0.07f + 0.05f), 1e-5f);
    ms.SetLoopSoundMute(true);  // the pause popup
    Frames(2);
    EXPECT_EQ(Last(), 0.0f);
    // 30 frames are half a second, the full length of these clips, so whatever position a loop had
    // reached, its last pass is over by now.
    Frames(30);
    EXPECT_FALSE(ms.SoundLoop->IsPlaying()) << "the loop flag was cleared, so the pass ended";
}

TEST_F(MusicSystemTest, VolumeDownComesBackToTheSceneVolumes) {
    MusicSystem& ms = Make(0.9f, 0.8f, 0.6f);
    // Gives the loop a volume of its own first, to show that the calls below replace it.
    ms.SetSoundLoopVolume(0.5f);
    ms.SetVolumeDown(true);
    EXPECT_FLOAT_EQ(ms.Sound->Volume(), 0.4f);
    EXPECT_FLOAT_EQ(ms.WaveSound->Volume(), 0.3f);
    // Half of the default sound volume, 0.8 * 0.5 = 0.4, and not half of the 0.5 set just before.
    // The loops follow the volume of the Sound channel.
    EXPECT_FLOAT_EQ(ms.SoundLoop->Volume(), 0.4f);
    EXPECT_FLOAT_EQ(ms.BGM->Volume(), 0.9f) << "the music is not touched";
    ms.SetVolumeDown(false);
    EXPECT_FLOAT_EQ(ms.Sound->Volume(), 0.8f);
    EXPECT_FLOAT_EQ(ms.WaveSound->Volume(), 0.6f);
    // Comes back to the stored default of 0.8, not to the 0.5 the loop had before. Restoring from
    // the defaults also means that repeated calls cannot make the volumes drift.
    EXPECT_FLOAT_EQ(ms.SoundLoop->Volume(), 0.8f);
    EXPECT_FLOAT_EQ(ms.SoundLoop_2->Volume(), 0.8f);
    // And a one-shot while a popup is open is heard at half its volume.
    ms.SetVolumeDown(true);
    ms.PlaySound(SoundName::ButtonYes);
    Frames(1);
    // The clip's level of 0.1 times the lowered channel volume of 0.4 gives 0.04.
    EXPECT_NEAR(Last(), 0.1f * 0.4f, 1e-5f);
}

TEST_F(MusicSystemTest, SoundMuteIsStoredAndAnnounced) {
    MusicSystem& ms = Make();
    std::vector<bool> heard;
    ms.MuteEvent.Add([&](bool muted) { heard.push_back(muted); });
    ms.SetSoundMute(true);
    // The fallback of -1 tells a setting that was never written from a stored 0.
    EXPECT_EQ(PlayerPrefsSystem::Store().GetInt(PlayerPrefsSystem::kIsMuteSound, -1), 1);
    EXPECT_EQ(heard, std::vector<bool>{true});
    // The sound setting covers the two effect channels and the two loops. Music has a mute of its
    // own.
    for (auto* ch : {&ms.Sound, &ms.WaveSound, &ms.SoundLoop, &ms.SoundLoop_2}) EXPECT_TRUE((*ch)->Mute());
    ms.SetSoundMute(false);
    EXPECT_EQ(heard, (std::vector<bool>{true, false}));
}

TEST_F(MusicSystemTest, MissingMusicKeepsItsNameAndPlaysNothing) {
    MusicSystem& ms = Make();
    ms.PlayBGM(BGMName::BGM2);
    Frames(1);
    // Reward is not among the cached clips and the content root is empty, so this load has to
    // fail.
    ms.PlayBGM(BGMName::Reward);
    Frames(3);
    // The name is taken over when the request is made and is not rolled back by the failure, while
    // the channel keeps its old clip. NowBGM and the clip can therefore disagree.
    EXPECT_EQ(ms.NowBGM, BGMName::Reward);
    EXPECT_TRUE(LoggedError("key = BGM_Reward  is NOT EXIST!!!"));
    EXPECT_TRUE(LoggedError("MusicSystem: PlayBGM(Reward) failed:"));
    EXPECT_EQ(ms.BGM->Clip(), clips["BGM2"]) << "the music before goes on";
    ms.BGM->Stop();
    ms.PlayBGM(BGMName::Reward);  // the same request again only restarts the channel
    EXPECT_TRUE(ms.BGM->IsPlaying());
    EXPECT_EQ(ms.BGM->Clip(), clips["BGM2"]);
}

TEST_F(MusicSystemTest, RandomPicksStayInTheirRanges) {
    MusicSystem& ms = Make();
    std::set<int> cats, successes, mads;
    // With 200 draws, missing one of three evenly picked values is practically impossible, so the
    // exact sets below check both that no pick leaves its range and that each value can come up.
    for (int i = 0; i < 200; ++i) {
        cats.insert(static_cast<int>(ms.RandomCatSoundName()));
        successes.insert(static_cast<int>(ms.RandomSuccessfulSoundName()));
        mads.insert(static_cast<int>(ms.RandomSuperMadSoundName()));
    }
    EXPECT_EQ(cats, (std::set<int>{0, 1, 2}));
    EXPECT_EQ(successes, (std::set<int>{0, 1, 2}));
    EXPECT_EQ(mads, (std::set<int>{0, 1}));
}

}  // namespace
