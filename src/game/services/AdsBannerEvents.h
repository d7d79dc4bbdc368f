#pragma once
// The callbacks of the top banner.
#include "game/services/AdsCallbacks.h"

namespace sudsy {

struct AdsBannerEvents {
    AdsCallbacks<> OnAdLoaded;
    AdsCallbacks<> OnAdFailedToLoad;
    AdsCallbacks<> OnAdOpening;
    AdsCallbacks<> OnAdClosed;
    AdsCallbacks<> OnPaidEvent;
};

}  // namespace sudsy
