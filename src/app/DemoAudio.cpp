#include "app/DemoAudio.h"

#include <fstream>
#include <sstream>

#include <fmt/format.h>

#include "app/Demo.h"
#include "engine/audio/AudioDecoder.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/ui/Button.h"

namespace sudsy::app {

namespace {

std::shared_ptr<engine::AudioClip> LoadClip(const std::filesystem::path& root, const std::string& address) {
    try {
        std::ifstream in(root / address, std::ios::binary);
        if (!in) throw std::runtime_error("the file is missing");
        std::stringstream bytes;
        bytes << in.rdbuf();
        return engine::DecodeAudio(bytes.str(), address);
    } catch (const std::exception& e) {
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
        source.SetVolume(0.5f);  // the game plays its music at half volume too
        source.Play();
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
