#pragma once
// Sprites by name out of the sprite atlases, one atlas per atlas group. The atlas of a group is
// "<group member name>.spriteatlas" in the atlas folder, cached by the resource station.
#include <memory>
#include <string>
#include <string_view>

#include "engine/render/Sprite.h"
#include "engine/task/Task.h"
#include "game/assets/eBundle.h"
#include "game/core/Singleton.h"

namespace sudsy {

class AtlasStation : public Singleton<AtlasStation> {
public:
    static constexpr std::string_view kTypeName = "AtlasStation";

    // The named sprite of the group's atlas; none when the atlas lacks it (or cannot be
    // loaded, which is logged).
    engine::Task<std::shared_ptr<const engine::Sprite>> GetSprite(eBundle group, std::string spriteName);
};

}  // namespace sudsy
