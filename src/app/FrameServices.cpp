/*
 * Fetches the renderer, event system, device and asset store from the engine, hands the device's
 * screenshots to the renderer and registers the audio, animation and render asset kinds with the
 * store.
 */
#include "app/FrameServices.h"

#include <filesystem>

#include "engine/anim/AnimationAssetKinds.h"
#include "engine/assets/AssetStore.h"
#include "engine/audio/AudioAssetKind.h"
#include "engine/device/SqlitePreferenceStore.h"
#include "engine/render/RenderAssetKinds.h"
#include "engine/core/Engine.h"
#include "engine/device/Device.h"
#include "engine/render/Renderer.h"
#include "engine/ui/EventSystem.h"

namespace sudsy::app {

void InstallFrameServices(engine::Engine& engine) {
    auto& renderer = engine.Service<engine::Renderer>();
    engine.Service<engine::EventSystem>();
    // The writer holds a reference to the renderer, so it must not run after the renderer is gone.
    // True means only that the request was passed on.
    engine.Service<engine::Device>().SetScreenshotWriter([&renderer](const std::filesystem::path& path) {
        renderer.RequestScreenshot(path);
        return true;
    });
    auto& store = engine.Service<engine::AssetStore>();
    engine::RegisterAudioAssetKind(store);
    engine::RegisterAnimationAssetKinds(store);
    // SVG art is drawn at the screen's scale so sprites stay sharp on every screen.
    engine::RegisterRenderAssetKinds(store, [&engine] {
        const float height = engine.Service<engine::Device>().ScreenSize().y;
        // A screen 960 high gives 0.5; a height of zero falls back to 1.
        return height > 0 ? height / 1920.0f : 1.0f;
    });
}

void InstallPersistentServices(engine::Engine& engine) { engine::UseSqlitePreferences(engine); }

}  // namespace sudsy::app
