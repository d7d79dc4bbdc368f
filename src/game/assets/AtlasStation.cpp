/*
 * Finds a sprite by first loading its group's atlas, whose file is named after the group member,
 * and then asking that atlas for the sprite. A failed load is logged and gives null, so callers
 * handle it like a missing sprite.
 */
#include "game/assets/AtlasStation.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/render/SpriteAtlas.h"
#include "game/assets/ResourceStation.h"

namespace sudsy {

engine::Task<std::shared_ptr<const engine::Sprite>> AtlasStation::GetSprite(eBundle group, std::string spriteName) {
    const std::string atlasName(EnumName(group));
    std::shared_ptr<engine::SpriteAtlas> atlas;
    try {
        atlas = co_await ResourceStation::LoadAsset<engine::SpriteAtlas>(group, atlasName,
                                                                         std::string(sFileExtension::SrpiteAtlas));
    } catch (const engine::Cancelled&) {
        // Cancellation goes on to the awaiting task instead of being logged and answered with a
        // null sprite.
        throw;
    } catch (const std::exception& e) {
        engine::LogError(fmt::format("Atlas {} for sprite {}: {}", atlasName, spriteName, e.what()));
        co_return nullptr;
    }
    co_return atlas ? atlas->GetSprite(spriteName) : nullptr;
}

}  // namespace sudsy
