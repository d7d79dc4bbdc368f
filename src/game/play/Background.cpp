/*
 * Drives the scene behind the play through references set in the template. Awake registers for
 * screen-size updates and OnDestroy undoes it, while Start finds the tub's sprite for later
 * tinting. Most methods test their reference first and skip a part that is gone. The tub methods
 * share one animator speed, which stopping sets to 0 and each play method sets back to 1.
 */
#include "game/play/Background.h"

#include "engine/anim/Animator.h"
#include "engine/core/Node.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"
#include "game/assets/AtlasStation.h"
#include "game/assets/eBundle.h"
#include "game/play/Cat.h"
#include "game/play/Human.h"
#include "game/play/PlayEnums.h"
#include "game/stage/StageManager.h"
#include "game/ui/DpiSystem.h"
#include "game/util/Common.h"

namespace sudsy {

namespace {
using A = AnimeClipName;
}

void Background::Initialize(StageManager& stage) {
    stage.SetCat(cat.Get());
    stage.SetHuman(human.Get());
}

engine::Task<void> Background::SetBackground(std::string objName, bool active) {
    // The name is taken by value because a coroutine may suspend here and outlive the caller's
    // string.
    auto sprite = co_await AtlasStation::Instance().GetSprite(eBundle::BackgroundAtlas, objName);
    // References are read after the wait, since the nodes may have gone in the meantime.
    if (engine::Image* image = background.Get()) image->SetSprite(std::move(sprite));
    // The nodes follow `active` even when the atlas lacks the picture.
    if (engine::Image* image = background.Get()) image->GetNode().SetActive(active);
    if (engine::SpriteRenderer* t = table.Get()) t->GetNode().SetActive(active);
    if (engine::Node* h = humanNode.Get()) h->SetActive(active);
}

void Background::SetMain(bool active) {
    if (engine::SpriteRenderer* t = table.Get()) t->GetNode().SetActive(active);
    if (engine::Node* h = humanNode.Get()) h->SetActive(active);
    if (engine::Image* image = background.Get()) image->GetNode().SetActive(active);
    // White leaves the sprite's own colours unchanged, so this removes a tint, whatever `active`
    // is. Before Start has run, tubSprite is empty and the step is skipped.
    if (engine::SpriteRenderer* s = tubSprite.Get()) s->SetColor(Common::HexToColor(std::string(EnumName(eColorName::FFFFFF))));
}

void Background::PlayTubAnime() {
    Common::Play(tub.Get(), A::Show, 0, 0);
    // Without this, a clip started after StopPlayTubAnime would stay frozen at speed 0.
    if (tub) tub->SetSpeed(1);
}

void Background::RecoverTubAnime() {
    Common::Play(tub.Get(), A::Idle, 0, 0);
    if (tub) tub->SetSpeed(1);
}

void Background::StopPlayTubAnime() {
    if (tub) tub->SetSpeed(0);
}

void Background::PlayTapAnime() {
    // Plays on layer 1, so the Show or Idle clip on layer 0 keeps its place.
    Common::Play(tub.Get(), A::Tap, 1, 0);
    if (tub) tub->SetSpeed(1);
}

void Background::SetTapAnimeLayerWeight(int layer, float weight) { Common::SetLayerWeight(tub.Get(), layer, weight); }

void Background::UpdateDPI(sDpiValue dpiValue) {
    if (engine::SpriteRenderer* t = table.Get()) {
        const float s = dpiValue.TableSize;
        // One factor for all axes keeps the proportions: a TableSize of 1.2 gives (1.2, 1.2, 1.2).
        t->GetNode().SetLocalScale({s, s, s});
        t->GetNode().SetLocalPosition({dpiValue.TablePos.x, dpiValue.TablePos.y, 0});
    }
}

void Background::Awake() {
    DpiSystem::Instance().Register(this);
    dpiRegistered_ = true;
}

void Background::Start() {
    if (engine::Animator* a = tub.Get()) tubSprite = a->GetNode().GetComponent<engine::SpriteRenderer>();
}

void Background::OnDestroy() {
    // The flag limits this to components whose Awake ran; the registered pointer must not outlive
    // the component.
    if (dpiRegistered_) DpiSystem::Instance().UnRegister(this);
}

}  // namespace sudsy
