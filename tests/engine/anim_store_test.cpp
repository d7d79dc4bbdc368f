// The demo's controller and its clips through the asset store of this build's content root,
// and an animator built from a template that names its controller.
#include <gtest/gtest.h>

#include "assets_fixture.h"
#include "engine/anim/AnimationAssetKinds.h"
#include "engine/anim/Animator.h"
#include "engine/assets/AssetStore.h"
#include "engine/assets/NodeTemplate.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Node.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"

namespace {

using namespace engine;

// Loads controllers, clips and a prefab through the fixture's asset store and checks the resulting
// objects, the failure text and the log. The first test points the store at the build's own
// content. The other two write files into a temporary root and then call Store(), which catalogs
// what is on disk at that moment, so every AddAsset comes before it. The animation kinds are
// registered before each Load, and each task is awaited before its failure or result is read.
class AnimationStoreTest : public testsupport::ContentTest {};

TEST_F(AnimationStoreTest, ControllersLoadWithTheirClipsAsDependencies) {
    auto& store = E().Service<AssetStore>();
    RegisterAnimationAssetKinds(store);
    store.SetContentRoot(std::filesystem::path(SUDSY_BINARY_DIR) / "content");
    store.InitializeNow();
    auto task = store.Load<AnimatorController>("Assets/AddressableAssets/Animation/Demo/Cat.controller");
    Await(task);
    // Result() throws for a failed load, so the test stops here with the message instead of going
    // on to use the controller.
    ASSERT_EQ(FailureOf(task), "");
    auto ctrl = task.Result();
    EXPECT_EQ(ctrl->Name(), "Cat");
    ASSERT_EQ(ctrl->layers.size(), 2u);
    // The clip was never requested by itself: it is reached through the state that names it. Its
    // name is the file name without the extension, its address the full path.
    EXPECT_EQ(ctrl->layers[0].states[1].clip->Name(), "Cat_Jump");
    EXPECT_EQ(ctrl->layers[0].states[1].clip->Address(), "Assets/AddressableAssets/Animation/Demo/Cat_Jump.anim");
    // A line of any level fails the test, so a mere warning during the load shows up too.
    for (const auto& line : Log().lines) ADD_FAILURE() << line.text;
}

TEST_F(AnimationStoreTest, ABrokenClipFailsItsControllerNamingBoth) {
    // The controller itself is well formed. The fault sits in the one clip it names, so the error
    // has to travel from the dependency up to the controller's task.
    AddAsset("Animation/Ok.controller",
             R"({"layers": [{"name": "L", "states": [{"name": "A", "clip": "Assets/AddressableAssets/Animation/Bad.anim"}]}]})");
    AddAsset("Animation/Bad.anim", R"({"tracks": [{"property": "size", "keys": [{"time": 0, "value": 1}]}]})");
    auto& store = Store();
    RegisterAnimationAssetKinds(store);
    auto task = store.Load<AnimatorController>("Assets/AddressableAssets/Animation/Ok.controller");
    Await(task);
    // A load that wrongly succeeds gives "" here, in which neither address is found, so both
    // checks below fail.
    const std::string failure = FailureOf(task);
    EXPECT_NE(failure.find("Assets/AddressableAssets/Animation/Ok.controller"), std::string::npos) << failure;
    EXPECT_NE(failure.find("Assets/AddressableAssets/Animation/Bad.anim: /tracks/0/property: unknown property 'size'"),
              std::string::npos)
        << failure;
}

// The binders of the animator, the colliders and the particle system read a template's fields.
TEST_F(AnimationStoreTest, TemplatesSetUpAnimatorsCollidersAndParticles) {
    // The track's path is relative to the node that carries the animator, so "Body" means the
    // prefab's child of that name.
    AddAsset("Animation/Tub.anim", R"({"tracks": [{"path": "Body", "property": "localScale",
        "keys": [{"time": 0, "value": [1, 1]}, {"time": 1, "value": [2, 2]}]}]})");
    AddAsset("Animation/Tub.controller", R"({"layers": [{"name": "Base", "states": [
        {"name": "Idle", "clip": "Assets/AddressableAssets/Animation/Tub.anim"}]}]})");
    AddAsset("Prefab/Tub.prefab", R"({"name": "Tub", "components": [
        {"type": "Animator", "fields": {"controller": {"asset": "Assets/AddressableAssets/Animation/Tub.controller"},
                                        "speed": 0.5}},
        {"type": "BoxCollider2D", "fields": {"isTrigger": true, "size": [2, 1], "offset": [0, 0.5]}},
        {"type": "ParticleSystem", "fields": {"burstCount": 3, "lifetime": [1, 2], "angle": [80, 100],
                                              "gravity": [0, -9], "endColor": "FFFFFF00", "playOnAwake": false}}],
      "children": [{"name": "Body", "components": [{"type": "CircleCollider2D", "fields": {"radius": 0.25}}]}]})");
    RegisterEngineComponents(E().Service<ComponentRegistry>());
    auto& store = Store();
    RegisterAnimationAssetKinds(store);
    // Only the prefab is requested. Its controller and clip have to come along, as the animator is
    // checked for a controller right after instantiation.
    auto task = store.Load<NodeTemplate>("Assets/AddressableAssets/Prefab/Tub.prefab");
    Await(task);
    ASSERT_EQ(FailureOf(task), "");
    Node* tub = task.Result()->Instantiate(nullptr);
    for (const auto& line : Log().lines) ADD_FAILURE() << line.text;

    auto* animator = tub->GetComponent<Animator>();
    ASSERT_TRUE(animator && animator->Controller());
    EXPECT_EQ(animator->Speed(), 0.5f);
    Frames(30);  // half a second at half speed: a quarter of the way
    // Clip time is 0.5 s * 0.5 = 0.25 s. Keys without tangents are joined by a straight line,
    // giving 1 + 0.25 = 1.25; a smooth step would give about 1.156.
    EXPECT_NEAR(tub->Find("Body")->LocalScale().x, 1.25f, 1e-3);
    auto* box = tub->GetComponent<BoxCollider2D>();
    EXPECT_TRUE(box->IsTrigger());
    EXPECT_EQ(box->Size(), (Vec2{2, 1}));
    EXPECT_EQ(box->Offset(), (Vec2{0, 0.5f}));
    EXPECT_EQ(tub->Find("Body")->GetComponent<CircleCollider2D>()->Radius(), 0.25f);
    const ParticleSettings& ps = tub->GetComponent<ParticleSystem>()->Settings();
    EXPECT_EQ(ps.burstCount, 3);
    EXPECT_EQ(ps.lifetime.max, 2);
    EXPECT_EQ(ps.angle.min, 80);
    EXPECT_EQ(ps.gravity, (Vec2{0, -9}));
    // The last two hex digits of "FFFFFF00" are the alpha.
    EXPECT_EQ(ps.endColor.a, 0);
    EXPECT_FALSE(ps.playOnAwake);
    // 30 frames have run with a burst of 3 configured, so a system that ignored playOnAwake would
    // have had time to emit.
    EXPECT_EQ(tub->GetComponent<ParticleSystem>()->ParticleCount(), 0u);
}

}  // namespace
