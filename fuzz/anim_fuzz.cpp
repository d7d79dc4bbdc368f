// Clips and controllers come from files: any bytes must give an asset or an AssetError, never a
// crash or another exception. The same bytes are tried as a clip and as a controller whose every
// clip reference loads those bytes as a clip (when they make one).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/anim/AnimationLoader.h"
#include "engine/assets/AssetStore.h"
#include "engine/render/Sprite.h"

namespace {

void CheckClip(const engine::AnimationClip& clip) {
    if (!(clip.Length() > 0)) __builtin_trap();
    for (const auto& t : clip.Tracks()) {
        if (t.keys.empty()) __builtin_trap();
        for (size_t i = 1; i < t.keys.size(); ++i)
            if (!(t.keys[i - 1].time < t.keys[i].time)) __builtin_trap();
    }
    for (const auto& e : clip.Events())
        if (e.time < 0 || e.time > clip.Length()) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    engine::AnimationSources sources;
    sources.sprite = [](const std::string&, const std::string& name) -> std::shared_ptr<const engine::Sprite> {
        if (name != "a") return nullptr;
        static const auto sprite = std::make_shared<engine::Sprite>();
        return sprite;
    };
    sources.clip = [&](const std::string&) -> std::shared_ptr<const engine::AnimationClip> {
        return engine::ParseAnimationClip(text, "fuzz.anim", sources);
    };
    try {
        CheckClip(*engine::ParseAnimationClip(text, "fuzz.anim", sources));
    } catch (const engine::AssetError&) {
    }
    try {
        auto ctrl = engine::ParseAnimatorController(text, "fuzz.controller", sources);
        if (ctrl->layers.empty()) __builtin_trap();
        for (const auto& layer : ctrl->layers) {
            const int n = static_cast<int>(layer.states.size());
            if (n == 0 || layer.defaultState < 0 || layer.defaultState >= n) __builtin_trap();
            for (const auto& s : layer.states)
                for (const auto& t : s.transitions)
                    if (t.to < 0 || t.to >= n) __builtin_trap();
            for (const auto& t : layer.anyState)
                if (t.to < 0 || t.to >= n) __builtin_trap();
        }
    } catch (const engine::AssetError&) {
    }
    return 0;
}
