#include "app/FrameServices.h"

#include <filesystem>

#include "engine/anim/AnimationAssetKinds.h"
#include "engine/assets/AssetStore.h"
#include "engine/audio/AudioAssetKind.h"
#include "engine/core/Engine.h"
#include "engine/device/Device.h"
#include "engine/render/Renderer.h"
#include "engine/ui/EventSystem.h"

namespace sudsy::app {

void InstallFrameServices(engine::Engine& engine) {
    auto& renderer = engine.Service<engine::Renderer>();
    engine.Service<engine::EventSystem>();
    engine.Service<engine::Device>().SetScreenshotWriter([&renderer](const std::filesystem::path& path) {
        renderer.RequestScreenshot(path);
        return true;
    });
    engine::RegisterAudioAssetKind(engine.Service<engine::AssetStore>());
    engine::RegisterAnimationAssetKinds(engine.Service<engine::AssetStore>());
}

}  // namespace sudsy::app
