/*
 * Defines the two asset kinds whose decoders hand a file's bytes to the JSON parsers. Each decoder
 * gives its parser a callback that turns an address named in the file into a loaded asset, through
 * the source's dependency function.
 */
#include "engine/anim/AnimationAssetKinds.h"

#include <fmt/format.h>

#include "engine/anim/AnimationLoader.h"
#include "engine/render/SpriteAtlas.h"

namespace engine {

namespace {

// Throws when the source has no dependency function, and also when the asset is null or of another
// type, so callers can use the result without a null check.
template <class T>
std::shared_ptr<const T> Dependency(const AssetSource& src, const std::string& address, const char* what) {
    if (!src.dependency) throw AssetError(fmt::format("{}: cannot load '{}'", src.address, address));
    auto typed = std::dynamic_pointer_cast<const T>(src.dependency(address));
    if (!typed) throw AssetError(fmt::format("'{}' is not {}", address, what));
    return typed;
}

}  // namespace

AssetKind AnimationClipKind() {
    AssetKind kind;
    kind.name = std::string(AnimationClip::kKind);
    kind.extensions = {".anim"};
    kind.decode = [](const AssetSource& src) -> std::shared_ptr<Asset> {
        AnimationSources sources;
        // Capturing the source by reference holds because the parser calls this only while decode
        // runs; the finished clip does not keep the callback.
        sources.sprite = [&src](const std::string& atlas, const std::string& name) {
            return Dependency<SpriteAtlas>(src, atlas, "a sprite atlas")->GetSprite(name);
        };
        return ParseAnimationClip(src.bytes, src.address, sources);
    };
    return kind;
}

AssetKind AnimatorControllerKind() {
    AssetKind kind;
    kind.name = std::string(AnimatorController::kKind);
    kind.extensions = {".controller"};
    kind.decode = [](const AssetSource& src) -> std::shared_ptr<Asset> {
        AnimationSources sources;
        sources.clip = [&src](const std::string& address) {
            return Dependency<AnimationClip>(src, address, "an animation clip");
        };
        return ParseAnimatorController(src.bytes, src.address, sources);
    };
    return kind;
}

}  // namespace engine
