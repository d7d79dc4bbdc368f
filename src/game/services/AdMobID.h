#pragma once
// The ids of one platform's ads: the application and the three ad units.
#include <string>

namespace sudsy {

struct AdMobID {
    std::string AppID;
    std::string RewardedAdID;
    std::string Interstitial;  // the interstitial ad unit id
    std::string Banner;        // the banner ad unit id
};

}  // namespace sudsy
