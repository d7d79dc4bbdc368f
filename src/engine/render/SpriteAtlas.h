#pragma once
// A sprite atlas asset: named sprites, each a rectangle of its own texture.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/assets/Asset.h"
#include "engine/render/Sprite.h"

namespace engine {

class SpriteAtlas final : public Asset, public std::enable_shared_from_this<SpriteAtlas> {
public:
    static constexpr std::string_view kKind = "SpriteAtlas";
    std::string_view Kind() const override { return kKind; }

    // The sprite of that name, or null when the atlas has none. The sprite keeps its atlas
    // alive, so while anything shows it the asset store still has the atlas and a later load
    // of it shares this one instead of building (and uploading) its textures again.
    std::shared_ptr<const Sprite> GetSprite(const std::string& name) const {
        auto it = sprites_.find(name);
        if (it == sprites_.end()) return nullptr;
        std::shared_ptr<const SpriteAtlas> self = weak_from_this().lock();
        return self ? std::shared_ptr<const Sprite>(self, it->second.get()) : it->second;
    }
    std::vector<std::string> SpriteNames() const;
    size_t SpriteCount() const { return sprites_.size(); }
    void AddSprite(std::shared_ptr<const Sprite> sprite) { sprites_[sprite->name] = std::move(sprite); }

private:
    std::unordered_map<std::string, std::shared_ptr<const Sprite>> sprites_;
};

}  // namespace engine
