#pragma once
// Reading animation clips ("*.anim") and animator controllers ("*.controller"), both JSON (see
// docs/formats.md). The parsers reject anything that does not fit with an AssetError whose
// message names the file and the place ("Assets/AddressableAssets/Animation/Hand.anim: /tracks/1/keys/0/time: ...").
// The asset store's kinds and the plain file loaders below both use them.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimatorController.h"

namespace engine {

class AssetStore;

struct AnimationSources {
    // The clip at an address (a path from the content root); throws when it cannot load.
    std::function<std::shared_ptr<const AnimationClip>(const std::string& address)> clip;
    // The sprite `name` of the atlas at `atlasAddress`, null when the atlas has no such sprite;
    // throws when the atlas cannot load. Clips with sprite tracks need it.
    std::function<std::shared_ptr<const Sprite>(const std::string& atlasAddress, const std::string& name)> sprite;
};

// `where` names the file in messages.
std::shared_ptr<AnimationClip> ParseAnimationClip(std::string_view json, const std::string& where,
                                                  const AnimationSources& sources);
std::shared_ptr<AnimatorController> ParseAnimatorController(std::string_view json, const std::string& where,
                                                            const AnimationSources& sources);

// Without the asset store: reads "<contentRoot>/<address>" (and, for a controller, its clips the
// same way). Failures are logged, naming the file and place, and give null. Addresses may not
// leave the content root.
std::shared_ptr<AnimationClip> LoadAnimationClipFile(const std::filesystem::path& contentRoot,
                                                     const std::string& address,
                                                     std::function<std::shared_ptr<const Sprite>(
                                                         const std::string&, const std::string&)> sprite = {});
std::shared_ptr<AnimatorController> LoadAnimatorControllerFile(
    const std::filesystem::path& contentRoot, const std::string& address,
    std::function<std::shared_ptr<const Sprite>(const std::string&, const std::string&)> sprite = {});

}  // namespace engine
