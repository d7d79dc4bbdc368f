#pragma once
// Helpers of the animation tests: controllers and clips from JSON texts in memory, and a
// component that has a colour and a sprite.
#include <map>
#include <memory>
#include <string>

#include "engine/anim/AnimationLoader.h"
#include "engine/anim/Animator.h"
#include "engine/assets/AssetStore.h"
#include "engine/core/Component.h"
#include "engine/render/Sprite.h"
#include "engine/render/Targets.h"

namespace animtest {

struct Paint : engine::Component, engine::IColorTarget, engine::ISpriteTarget {
    engine::Color color = engine::Color::White();
    std::shared_ptr<const engine::Sprite> sprite;
    engine::Color GetColor() const override { return color; }
    void SetColor(engine::Color c) override { color = c; }
    std::shared_ptr<const engine::Sprite> GetSprite() const override { return sprite; }
    void SetSprite(std::shared_ptr<const engine::Sprite> s) override { sprite = std::move(s); }
};

// Sprites "a", "b", "c" of the atlas "Atlas/Test.spriteatlas".
inline std::shared_ptr<const engine::Sprite> TestSprite(const std::string& atlas, const std::string& name) {
    static std::map<std::string, std::shared_ptr<const engine::Sprite>> sprites;
    if (atlas != "Atlas/Test.spriteatlas" || (name != "a" && name != "b" && name != "c")) return nullptr;
    auto& s = sprites[name];
    if (!s) {
        auto made = std::make_shared<engine::Sprite>();
        made->name = name;
        s = made;
    }
    return s;
}

// A controller from JSON whose states name clips by keys of `clips` (each a clip JSON text).
inline std::shared_ptr<engine::AnimatorController> MakeController(const std::string& json,
                                                                  const std::map<std::string, std::string>& clips = {}) {
    engine::AnimationSources sources;
    sources.sprite = TestSprite;
    sources.clip = [&clips, &sources](const std::string& address) -> std::shared_ptr<const engine::AnimationClip> {
        auto it = clips.find(address);
        if (it == clips.end()) throw engine::AssetError("no such test clip");
        auto clip = engine::ParseAnimationClip(it->second, address, sources);
        clip->SetIdentity(address, address);
        return clip;
    };
    auto ctrl = engine::ParseAnimatorController(json, "test.controller", sources);
    ctrl->SetIdentity("test", "test.controller");
    return ctrl;
}

}  // namespace animtest
