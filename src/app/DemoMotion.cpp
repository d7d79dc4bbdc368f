/*
 * Sets the cat and hand sprites in motion and turns their contact into events. The hand swings on
 * a timer; its trigger box touching the cat raises the weight of animator layer 1 and invokes
 * DemoCat's splash, to which the audio adds its sounds. A click on the cat sets IsJump and plays
 * the bubbles, and the clip's Landed event clears it again. The animator sits on a rig node above
 * the cat, so the cat's handlers reach it through their parent.
 */
#include "app/DemoMotion.h"

#include <fmt/format.h>

#include "app/Demo.h"
#include "engine/anim/AnimationLoader.h"
#include "engine/anim/Animator.h"
#include "engine/anim/Tween.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/SpriteRenderer.h"

namespace sudsy::app {

namespace {

using namespace engine;

constexpr float kSwingEvery = 3;  // seconds between two strikes of the hand

Animator* RigAnimator(DemoCat& cat) {
    Node* rig = cat.GetNode().Parent();
    return rig ? rig->GetComponent<Animator>() : nullptr;
}

// The hand's swing: out to the cat and back, by tweens.
class DemoHand final : public Component {
public:
    std::string_view TypeName() const override { return "DemoHand"; }
    void Awake() override {
        // Saved before any swing has moved the hand, as this is where each one returns.
        rest_ = GetNode().LocalPosition();
        RegisterOperation("Swing", [this] { Swing(); });
    }
    // The name must match the operation registered in Awake.
    void Start() override { InvokeRepeating("Swing", kSwingEvery, kSwingEvery); }
    Vec3 strike;

private:
    void Swing() {
        Node& hand = GetNode();
        // Out takes 0.35 s and back 0.6 s, 0.95 s in all, so the hand is at rest well before the
        // next swing at 3 s.
        Tweens::Get().LocalMove(hand, strike, 0.35f).SetEase(Ease::InQuad).SetId("DemoHand").OnComplete([this] {
            Tweens::Get().LocalMove(GetNode(), rest_, 0.6f).SetEase(Ease::OutBack).SetId("DemoHand");
        });
    }
    Vec3 rest_;
};

// On the cat's rig beside its animator: takes the clip event that ends a jump.
class DemoRig final : public Component {
public:
    std::string_view TypeName() const override { return "DemoRig"; }
    void Awake() override {
        // Without this the flag set by a click would stay true after the jump.
        RegisterOperation("Landed", [this] {
            if (auto* a = GetNode().GetComponent<Animator>()) a->SetBool("IsJump", false);
        });
    }
};

// The size of a sprite in world units (what a collider around it needs).
Vec2 WorldSize(const SpriteRenderer* r) {
    // With no sprite, as when the atlas failed to load, a unit square keeps the colliders usable.
    // Otherwise a sprite 200 pixels wide at 100 pixels per unit is 2 units wide.
    if (!r || !r->GetSprite()) return {1, 1};
    const Sprite& s = *r->GetSprite();
    return {s.width / s.pixelsPerUnit, s.height / s.pixelsPerUnit};
}

}  // namespace

void DemoCat::OnPointerClick(const PointerEventData&) {
    if (Animator* a = RigAnimator(*this)) a->SetBool("IsJump", true);
    // Needs the cat to have a parent; AddDemoMotion puts it under the rig, where "Bubbles" is its
    // sibling.
    if (Node* bubbles = GetNode().Parent()->Find("Bubbles"))
        if (auto* ps = bubbles->GetComponent<ParticleSystem>()) ps->Play();
    Engine::Current().log().Info("Demo: the cat jumps");
}

void DemoCat::OnTriggerEnter2D(Collider2D& other) {
    // The palm is the trigger here, so contact with a solid collider is ignored. The exit handler
    // makes the same test to keep the two paired.
    if (!other.IsTrigger()) return;
    if (Animator* a = RigAnimator(*this)) a->SetLayerWeight(1, 1);
    Engine::Current().log().Info("Demo: splash");
    splash.Invoke();
}

void DemoCat::OnTriggerExit2D(Collider2D& other) {
    if (!other.IsTrigger()) return;
    if (Animator* a = RigAnimator(*this)) a->SetLayerWeight(1, 0);
}

void AddDemoMotion(DemoScene& demo, const std::filesystem::path& contentRoot) {
    if (!demo.world) return;
    Node* cat = demo.world->Find("Cat");
    Node* hand = demo.world->Find("Hand");
    if (!cat || !hand) {
        Engine::Current().log().Warning("Demo: no cat or hand to animate");
        return;
    }
    // The animator moves the cat inside a rig that stands where the cat stood.
    const int index = cat->SiblingIndex();
    Node* rig = Node::Create("CatRig", demo.world);
    rig->SetLocalPosition(cat->LocalPosition());
    // Done while the cat is still a child of the world, so the rig takes over its place among the
    // siblings.
    rig->SetSiblingIndex(index);
    // The true keeps the cat's place in the world, and as the rig stands at the same position the
    // cat ends up at its origin.
    cat->SetParent(rig, true);

    const Vec2 catSize = WorldSize(cat->GetComponent<SpriteRenderer>());
    auto& body = cat->AddComponent<CircleCollider2D>();
    body.SetRadius(catSize.x * 0.4f);
    body.SetOffset({0, catSize.y * 0.5f});
    cat->AddComponent<DemoCat>();

    const Vec2 handSize = WorldSize(hand->GetComponent<SpriteRenderer>());
    auto& palm = hand->AddComponent<BoxCollider2D>();
    palm.SetIsTrigger(true);
    palm.SetSize({handSize.x * 0.8f, handSize.y * 0.5f});
    palm.SetOffset({0, handSize.y * 0.75f});
    // The strike point is in the hand's parent space, like the rest position, because the tween
    // moves the local position.
    hand->AddComponent<DemoHand>().strike = {-1.6f, -3.0f, 0};

    Node* bubbles = Node::Create("Bubbles", rig);
    bubbles->SetLocalPosition({0, catSize.y * 0.6f, 0});
    auto& ps = bubbles->AddComponent<ParticleSystem>();
    ParticleSettings& s = ps.Settings();
    // The burst waits for Play, called when the cat is clicked.
    s.playOnAwake = false;
    s.burstCount = 14;
    s.lifetime = {0.6f, 1.0f};
    s.speed = {2.5f, 4.5f};
    s.angle = {35, 145};
    s.gravity = {0, -5};
    s.size = {0.25f, 0.45f};
    s.sizeOverLife = {1, 0.4f};
    s.endColor = {1, 1, 1, 0};
    s.radius = 0.3f;
    s.duration = 0.1f;
    s.sortingOrder = 8;
    if (demo.atlas) s.sprite = demo.atlas->GetSprite("Bubble");

    auto controller = LoadAnimatorControllerFile(contentRoot, "Assets/AddressableAssets/Animation/Demo/Cat.controller");
    // Without a controller the rig has no Animator. RigAnimator then returns null, and clicks and
    // splashes still work without the animation.
    if (controller) rig->AddComponent<Animator>().SetController(std::move(controller));
    rig->AddComponent<DemoRig>();
}

}  // namespace sudsy::app
