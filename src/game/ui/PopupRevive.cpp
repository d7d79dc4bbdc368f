/*
 * Runs the revive offer from its opening animation to the answer. The revive button is switched
 * off while an ad is requested and comes back on if the ad fails or closes unrewarded. An earned
 * reward puts the stage back into play and hides the popup; declining moves the stage on to
 * waiting for the result.
 */
#include "game/ui/PopupRevive.h"

#include "engine/anim/Animator.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/assets/AtlasStation.h"
#include "game/audio/MusicSystem.h"
#include "game/core/GameSystem.h"
#include "game/data/LocalizationTable.h"
#include "game/play/Human.h"
#include "game/services/AdsSystem.h"
#include "game/services/AnalyticsSystem.h"
#include "game/stage/StageManager.h"
#include "game/util/Common.h"

namespace sudsy {

namespace {

// The parameters are taken by value because the coroutine can outlive its caller. The image may be
// destroyed during the load, so it is looked up again afterwards; without an image or a sprite
// nothing changes.
engine::Task<void> PutSprite(engine::Ref<engine::Image> image, eBundle group, std::string name, bool nativeSize) {
    std::shared_ptr<const engine::Sprite> sprite = co_await AtlasStation::Instance().GetSprite(group, std::move(name));
    engine::Image* target = image.Get();
    if (!target || !sprite) co_return;
    target->SetSprite(sprite);
    if (nativeSize) target->SetNativeSize();
}

}  // namespace

void PopupRevive::Start() {
    engine::Ref<PopupRevive> self(this);
    if (engine::Button* b = no.Get()) b->onClick.Add([self] {
        if (self) self->Close();
    });
    if (engine::Button* b = revive.Get()) b->onClick.Add([self] {
        if (self) self->AdsClick();
    });
}

void PopupRevive::Show() {
    GUIBase::Show();
    PlayAnime();
    ChangeLocalization();
    // Needed at each opening, since a rewarded ad leaves the button switched off.
    EnableAdsBtn(true);
}

void PopupRevive::Hide() { GUIBase::Hide(); }

void PopupRevive::PlayAnime() {
    if (reviveAnime) Common::Play(reviveAnime.Get(), AnimeClipName::Show, 0);
    // These play even when the popup has closed meanwhile.
    Common::Delay(1.8f, [] { MusicSystem::Instance().PlaySound(SoundName::ReviveAnimeShow); });
    Common::Delay(2.5f, [] { MusicSystem::Instance().PlaySound(SoundName::ReviewSound); });
}

void PopupRevive::ChangeLocalization() {
    PutSprite(text, eBundle::LocalizationAtlas, LocalizationTable::ReviveTextName(), true);
}

void PopupRevive::Play(const std::string& clipName, int layer) {
    if (engine::Animator* anime = reviveAnime.Get()) anime->Play(clipName, layer);
}

void PopupRevive::EnableAdsBtn(bool enable) {
    if (engine::Button* b = revive.Get()) b->SetInteractable(enable);
}

void PopupRevive::Close() {
    Hide();
    if (GameSystem::HasInstance()) GameSystem::StageMgr().SetState(eStageState::WaitReward);
    MusicSystem::Instance().PlaySound(SoundName::ButtonNo);
}

void PopupRevive::AdsClick() {
    // Switched off before the request goes out, so a second tap cannot ask for another ad, and so
    // a failure reported at once can still switch it on again afterwards.
    EnableAdsBtn(false);
    ShowAds();
    MusicSystem::Instance().PlaySound(SoundName::ButtonYes);
    AnalyticsSystem::WatchAds_Revive();
}

void PopupRevive::ShowAds() {
    std::shared_ptr<AdsRewardEvents> events = AdsSystem::GetAdsRewardEvents();
    engine::Ref<PopupRevive> self(this);
    // The events object can outlive the popup while the ad is on screen, so each callback tests
    // the Ref first.
    events->OnAdFailedToLoad = {[self] {
        if (self) self->FailToLoad();
    }};
    events->OnAdClosed = {[self](bool isRewarded) {
        if (self) self->AdClose(isRewarded);
    }};
    events->OnUserEarnedReward = {[self] {
        if (self) self->UserEarnedReward();
    }};
    AdsSystem::Instance().ShowRewardedAds(events);
}

void PopupRevive::FailToLoad() { EnableAdsBtn(true); }

// Closed early, with isRewarded false, the button comes back for another try. With true it stays
// off, whether this comes before or after the reward callback.
void PopupRevive::AdClose(bool isRewarded) { EnableAdsBtn(!isRewarded); }

void PopupRevive::UserEarnedReward() {
    Revive();
    AnalyticsSystem::FinishAds_Revive();
}

void PopupRevive::Revive() {
    if (!GameSystem::HasInstance()) {
        Hide();
        return;
    }
    StageManager& stage = GameSystem::StageMgr();
    // The stage enters the continuing state before the blood is refilled and the stage cleared.
    // The popup hides after that, and the particle effect is started last, with the popup out of
    // its way.
    stage.SetState(eStageState::ContinuePlay);
    stage.Revive();
    if (Human* human = stage.GetHuman()) human->PlayIdleAnime();
    stage.Clear();
    Hide();
    GameSystem::Instance().ShowReviveParticle();
}

}  // namespace sudsy
