/*
 * Fills the play's components from template and scene data. RegisterPlayComponents gives the
 * registry one binder per component under its type name, and a binder reads fields through a
 * FieldReader straight into the component's public members. BindNode and BindComponent resolve the
 * references: a field missing from the data leaves the member as it was, while one that resolves
 * to nothing is logged and empties it. Code that uses these members must therefore be ready for
 * empty references.
 */
#include "game/play/PlayComponents.h"

#include <fmt/format.h>

#include "engine/anim/Animator.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/FieldReader.h"
#include "engine/core/Node.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextRenderer.h"
#include "engine/ui/Image.h"
#include "game/assets/Particle.h"
#include "game/play/Background.h"
#include "game/play/Cat.h"
#include "game/play/HitResult.h"
#include "game/play/Human.h"
#include "game/play/TapArea.h"

namespace sudsy {

namespace {

// A node given by path; a path that leads nowhere is logged and leaves the reference empty.
void BindNode(const engine::FieldReader& f, std::string_view field, engine::Ref<engine::Node>& out) {
    // An absent field is no error, so a template need name only the nodes it has.
    if (!f.Has(field)) return;
    engine::Node* n = f.NodeRef(field);
    if (!n) f.Error(fmt::format("\"{}\" names no node", field));
    out = n;
}

// A component given as {"node": path, "type": T}; a wrong one is logged and left empty.
template <class T>
void BindComponent(const engine::FieldReader& f, std::string_view field, engine::Ref<T>& out, std::string_view type) {
    if (!f.Has(field)) return;
    T* c = f.ComponentRefAs<T>(field);
    // T alone decides which component is accepted. `type` goes only into the message, so keep it
    // in step with T by hand or the log names the wrong type.
    if (!c) f.Error(fmt::format("\"{}\" is no {}", field, type));
    out = c;
}

void BindHuman(Human& h, const engine::FieldReader& f) {
    BindNode(f, "leftHand", h.leftHand);
    BindNode(f, "leftSleeve", h.leftSleeve);
    BindNode(f, "leftArm", h.leftArm);
    BindNode(f, "leftForearm", h.leftForearm);
    BindComponent(f, "bubbleEffect_1", h.bubbleEffect_1, "SpriteRenderer");
    BindComponent(f, "bubbleEffect_2", h.bubbleEffect_2, "SpriteRenderer");
    BindComponent(f, "EffectLine", h.EffectLine, "SpriteRenderer");
    BindNode(f, "hand_Left_Sleeve", h.hand_Left_Sleeve);
    BindNode(f, "hand_Left", h.hand_Left);
    BindNode(f, "hand_LeftGroup", h.hand_LeftGroup);
    BindNode(f, "blueStar", h.blueStar);
    BindNode(f, "redStar", h.redStar);
    BindComponent(f, "particle", h.particle, "Particle");
    // The member's present value, set in Human.h, is passed as the fallback for a position that
    // the data omits.
    h.leftHandInitPos = f.Vector3("leftHandInitPos", h.leftHandInitPos);
    h.leftSleeveInitPos = f.Vector3("leftSleeveInitPos", h.leftSleeveInitPos);
    h.leftArmInitPos = f.Vector3("leftArmInitPos", h.leftArmInitPos);
    h.leftForearmInitPos = f.Vector3("leftForearmInitPos", h.leftForearmInitPos);
}

void BindCat(Cat& c, const engine::FieldReader& f) {
    BindNode(f, "thisTrans", c.thisTrans);
    BindComponent(f, "catLight", c.catLight, "SpriteRenderer");
    // Six poses each; a shorter list would leave poses without a place.
    for (auto [field, list] : {std::pair{"CatPos", &c.CatPos}, std::pair{"LightCatPos", &c.LightCatPos}}) {
        if (!f.Has(field)) continue;
        std::vector<engine::Vec3> given = f.Vector3List(field);
        // The two lists are judged separately and a short one is refused whole: 5 positions log an
        // error and keep all the defaults, while 7 are taken over as they are.
        if (given.size() < 6) {
            f.Error(fmt::format("\"{}\" has {} positions, 6 are needed; the default positions are kept", field, given.size()));
            continue;
        }
        *list = std::move(given);
    }
    c.particlePos = f.Vector3("particlePos", c.particlePos);
}

// Without this field the reference stays empty, and TapArea::Awake then puts the component's own
// node there.
void BindTapArea(TapArea& t, const engine::FieldReader& f) { BindNode(f, "thisTrans", t.thisTrans); }

void BindBackground(Background& b, const engine::FieldReader& f) {
    BindComponent(f, "background", b.background, "Image");
    BindComponent(f, "table", b.table, "SpriteRenderer");
    BindNode(f, "humanNode", b.humanNode);
    BindComponent(f, "cat", b.cat, "Cat");
    BindComponent(f, "human", b.human, "Human");
    BindComponent(f, "tub", b.tub, "Animator");
}

void BindHitResult(HitResult& h, const engine::FieldReader& f) { BindComponent(f, "hitText", h.hitText, "TextRenderer"); }

}  // namespace

// A new component needs a binder above and a line here; the data refers to it by the class's
// kTypeName.
void RegisterPlayComponents(engine::ComponentRegistry& registry) {
    registry.Register<Human>(std::string(Human::kTypeName), BindHuman);
    registry.Register<Cat>(std::string(Cat::kTypeName), BindCat);
    registry.Register<TapArea>(std::string(TapArea::kTypeName), BindTapArea);
    registry.Register<Background>(std::string(Background::kTypeName), BindBackground);
    registry.Register<HitResult>(std::string(HitResult::kTypeName), BindHitResult);
}

}  // namespace sudsy
