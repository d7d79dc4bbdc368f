/*
 * Loads the demo's clips and ties them to events that other parts raise: DemoCat's splash and the
 * button's click. It runs once, after the cat has been put in its rig and the button built,
 * because it finds both through the scene. Each group of sounds stands alone, so one missing clip
 * does not silence the others.
 */
#include "app/DemoAudio.h"

#include <vector>

#include <fmt/format.h>

#include "app/Demo.h"
#include "app/DemoMotion.h"
#include "engine/audio/AudioClipLoader.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/ui/Button.h"

namespace sudsy::app {

namespace {

std::shared_ptr<engine::AudioClip> LoadClip(const std::filesystem::path& root, const std::string& address) {
    try {
        // The music streams from its file; only the sounds are decoded whole.
        return engine::LoadAudioFile(root / address, address);
    } catch (const std::exception& e) {
        // A failed load becomes a warning and a null pointer, which each caller tests before
        // adding a source.
        engine::Engine::Current().log().Warning(fmt::format("Demo: no sound '{}': {}", address, e.what()));
        return nullptr;
    }
}

}  // namespace

void AddDemoAudio(DemoScene& demo, const std::filesystem::path& contentRoot) {
    const std::string music = "Assets/AddressableAssets/Music/";
    if (auto bgm = LoadClip(contentRoot, music + "BGM/BGM2.mp3")) {
        auto& source = engine::Node::Create("Music")->AddComponent<engine::AudioSource>();
        source.SetClip(std::move(bgm));
        source.SetLoop(true);
        source.SetVolume(0.4f);  // under the sounds, as the game halves its music
        source.Play();
    }
    // The hand's strike splashes the cat, and the cat complains.
    engine::Node* catNode = demo.world ? demo.world->Find("CatRig/Cat") : nullptr;
    auto* cat = catNode ? catNode->GetComponent<DemoCat>() : nullptr;
    auto water = LoadClip(contentRoot, music + "Sound/Water.wav");
    std::vector<std::shared_ptr<engine::AudioClip>> meows;
    for (const char* name : {"CatSound1", "CatSound2", "CatSound3"})
        if (auto clip = LoadClip(contentRoot, music + "Sound/" + name + ".wav")) meows.push_back(std::move(clip));
    if (cat && water) {
        auto& source = catNode->AddComponent<engine::AudioSource>();
        // The handlers hold the source through a Ref and test it before use, since it belongs to
        // the node and may go first. The clips are captured as shared pointers, so they stay
        // loaded.
        engine::Ref<engine::AudioSource> ref(&source);
        cat->splash.Add([ref, water, meows] {
            if (!ref) return;
            ref->PlayOneShot(water, 0.6f);
            if (meows.empty()) return;
            // The cat complains a moment after the splash, not on top of it.
            engine::Engine& e = engine::Engine::Current();
            // The upper bound has to be exclusive: with three clips the index must be 0, 1 or 2.
            // The empty case has already returned.
            auto meow = meows[static_cast<size_t>(e.random().Range(0, static_cast<int>(meows.size())))];
            e.scheduler().After(engine::Clock::Game, 0.18, [ref, meow] {
                // Tested again because the source may have gone during the 0.18 s of game time.
                if (ref) ref->PlayOneShot(meow, 0.5f);
            });
        });
    }

    auto yes = LoadClip(contentRoot, music + "Sound/ButtonYes.wav");
    auto* button = demo.button ? demo.button->GetComponent<engine::Button>() : nullptr;
    if (yes && button) {
        auto& source = demo.button->AddComponent<engine::AudioSource>();
        engine::Ref<engine::AudioSource> ref(&source);
        button->onClick.Add([ref, yes] {
            if (ref) ref->PlayOneShot(yes);
        });
    }
}

}  // namespace sudsy::app
