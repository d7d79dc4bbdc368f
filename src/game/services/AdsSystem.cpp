#include "game/services/AdsSystem.h"

#include "engine/core/Engine.h"

namespace sudsy {

void AdsSystem::Initialize() {}

void AdsSystem::OnInitialEnd() {}

std::shared_ptr<AdsRewardEvents> AdsSystem::GetAdsRewardEvents() { return std::make_shared<AdsRewardEvents>(); }

void AdsSystem::ShowRewardedAds(std::shared_ptr<AdsRewardEvents> adsRewardEvents) {
    if (!adsRewardEvents) return;
    // No client yet: the caller hears "closed without reward" one frame later, never nothing.
    engine::Engine::Current().scheduler().Post([events = std::move(adsRewardEvents)] { RaiseAll(events->OnAdClosed, false); });
}

void AdsSystem::ShowInterstitial() {}

void AdsSystem::ShowBanner() {}

void AdsSystem::HideBanner() {}

}  // namespace sudsy
