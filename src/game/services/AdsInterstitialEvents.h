#pragma once
// The callbacks of an interstitial ad. OnAdDidRecordImpression is never raised.
#include "game/services/AdsCallbacks.h"

namespace sudsy {

struct AdsInterstitialEvents {
    AdsCallbacks<> OnAdLoaded;
    AdsCallbacks<> OnAdFailedToLoad;
    AdsCallbacks<> OnAdOpening;
    AdsCallbacks<> OnAdClosed;
    AdsCallbacks<> OnAdFailedToShow;
    AdsCallbacks<> OnAdDidRecordImpression;
    AdsCallbacks<> OnPaidEvent;
};

}  // namespace sudsy
