// Common's animation shortcuts and the corners of a box collider.
#include <gtest/gtest.h>

#include "engine/anim/AnimationLoader.h"
#include "engine/anim/Animator.h"
#include "engine/core/Node.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "game/util/Common.h"
#include "support/EngineFixture.h"

using namespace engine;
using sudsy::AnimeClipName;
using sudsy::Common;

namespace {

// Drives Common's animator, collider and image helpers on real nodes and components, and reads the
// outcome back from the component or the captured log. The fixture gives each test a fresh engine
// with its own capture sink, so a warning that is found was written by that same test. Misuse,
// such as a null animator or an image without a sprite, has to end in a warning and not in a
// crash.
class CommonAnimeTest : public testsupport::EngineTest {};

TEST_F(CommonAnimeTest, PlaysTheStateNamedByTheMember) {
    // "show" and "Show" are two states; the member's identifier picks one exactly.
    auto ctrl = ParseAnimatorController(R"({"layers": [
        {"name": "Light", "states": [{"name": "Idle"}, {"name": "show"}, {"name": "Show"}]},
        {"name": "Tap", "weight": 0, "states": [{"name": "Idle"}, {"name": "Tap"}]}]})",
                                        "light.controller", {});
    Node* n = Node::Create("light");
    auto& a = n->AddComponent<Animator>();
    a.SetController(ctrl);
    Common::Play(&a, AnimeClipName::show, 0, 0);
    Common::Play(&a, AnimeClipName::Tap, 1);
    // The controller gives the second layer weight 0, so the 1 read back below can only come from
    // this call.
    Common::SetLayerWeight(&a, 1, 1);
    a.Update(0.25f);
    EXPECT_EQ(a.CurrentStateName(0), "show");
    EXPECT_EQ(a.CurrentStateName(1), "Tap");
    EXPECT_EQ(a.GetLayerWeight(1), 1);
    // Without a start time a current state goes on; with one it restarts.
    Common::Play(&a, AnimeClipName::show, 0);
    // A step of zero evaluates the animator without adding time, so the 0.25 is what the earlier
    // update left.
    a.Update(0);
    EXPECT_FLOAT_EQ(a.NormalizedTime(0), 0.25f);
    Common::Play(&a, AnimeClipName::show, 0, 0);
    a.Update(0);
    EXPECT_FLOAT_EQ(a.NormalizedTime(0), 0);

    Common::Play(nullptr, AnimeClipName::Hit, 0, 0);
    Common::Play(&a, static_cast<AnimeClipName>(99), 0, 0);
    EXPECT_TRUE(Log().Contains(LogLevel::Warning, "No animator to play 'Hit'"));
    EXPECT_TRUE(Log().Contains(LogLevel::Warning, "99 is no animation state name"));
}

TEST_F(CommonAnimeTest, ColliderCornersComeFromItsWorldBounds) {
    Node* n = Node::Create("box");
    n->SetLocalPosition({1, 2, 3});
    n->SetLocalScale({2, 1, 1});
    auto& box = n->AddComponent<BoxCollider2D>();
    box.SetSize({1, 4});
    box.SetOffset({0.5f, 0});
    // Scale applies to offset and size: centre x is 1 + 0.5 * 2 = 2 and half the width is 1 * 2 /
    // 2 = 1, giving 1 to 3. In y, 2 plus and minus 2 gives 4 and 0. The z of 3 is the node's.
    const sudsy::ColliderPoint p = Common::MathColliderPoint(box);
    EXPECT_EQ(p.LeftUp, (Vec3{1, 4, 3}));
    EXPECT_EQ(p.RightDown, (Vec3{3, 0, 3}));
}

TEST_F(CommonAnimeTest, AnImageTakesItsSpritesSizeTimesTheFactor) {
    Node* n = Node::Create("popup");
    auto& image = n->AddComponent<Image>();
    Common::ImageChageSizeWithSpriteSize(2, &image);  // no sprite yet
    EXPECT_TRUE(Log().Contains(LogLevel::Warning, "ImageChageSizeWithSpriteSize: the image on 'popup' has no sprite"));
    EXPECT_EQ(n->AddRect().sizeDelta, (Vec2{100, 100}));
    Common::ImageChageSizeWithSpriteSize(2, nullptr);
    EXPECT_TRUE(Log().Contains(LogLevel::Warning, "ImageChageSizeWithSpriteSize: no image"));

    // 200 x 80 reference pixels, once drawn at the reference scale and once at twice it.
    for (float pixelsPerUnit : {100.0f, 200.0f}) {
        auto sprite = std::make_shared<Sprite>();
        sprite->width = 200 * pixelsPerUnit / 100;
        sprite->height = 80 * pixelsPerUnit / 100;
        sprite->pixelsPerUnit = pixelsPerUnit;
        image.SetSprite(sprite);
        Common::ImageChageSizeWithSpriteSize(1.5f, &image);
        // At 200 pixels per unit the sprite is 400 x 160 pixels, which is 200 x 80 reference
        // pixels again; times 1.5 both rounds give 300 x 120.
        EXPECT_EQ(n->AddRect().sizeDelta, (Vec2{300, 120})) << pixelsPerUnit;
    }
}

}  // namespace
