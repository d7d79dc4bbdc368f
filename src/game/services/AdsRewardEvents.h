#pragma once
// The callbacks of a rewarded ad, filled in by the caller of AdsSystem::ShowRewardedAds.
// OnAdDidRecordImpression and OnPaidEvent are never raised.
#include "game/services/AdsCallbacks.h"

namespace sudsy {

struct AdsRewardEvents {
    AdsCallbacks<> OnAdLoaded;
    AdsCallbacks<> OnAdFailedToLoad;
    AdsCallbacks<> OnAdOpening;
    AdsCallbacks<bool> OnAdClosed;  // whether the reward was earned
    AdsCallbacks<> OnAdFailedToShow;
    AdsCallbacks<> OnAdDidRecordImpression;
    AdsCallbacks<> OnUserEarnedReward;
    AdsCallbacks<> OnPaidEvent;
};

}  // namespace sudsy
