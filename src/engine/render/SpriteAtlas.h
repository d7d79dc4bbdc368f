#pragma once
// A sprite atlas asset: named sprites packed into one texture.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/render/Sprite.h"

namespace engine {

class SpriteAtlas final : public Asset {
public:
    static constexpr std::string_view kKind = "SpriteAtlas";
    std::string_view Kind() const override { return kKind; }

    // The sprite of that name, or null when the atlas has none.
    std::shared_ptr<const Sprite> GetSprite(const std::string& name) const {
        auto it = sprites_.find(name);
        return it == sprites_.end() ? nullptr : it->second;
    }
    std::vector<std::string> SpriteNames() const;
    size_t SpriteCount() const { return sprites_.size(); }
    void AddSprite(std::shared_ptr<const Sprite> sprite) { sprites_[sprite->name] = std::move(sprite); }
    const std::shared_ptr<engine::Texture>& AtlasTexture() const { return texture_; }
    void SetAtlasTexture(std::shared_ptr<engine::Texture> t) { texture_ = std::move(t); }

private:
    std::unordered_map<std::string, std::shared_ptr<const Sprite>> sprites_;
    std::shared_ptr<engine::Texture> texture_;
};

}  // namespace engine
