#pragma once
// The ad objects of the ad network, one per ad unit id, shaped as a phone's ad SDK offers them:
// a rewarded ad and an interstitial that load, report loaded and show full-screen, and a banner
// view at the top of the screen that loads, shows, hides and is destroyed.
//
// Every event is raised on the main thread. An object is held by shared pointer; one that is
// dropped while loading never completes that load, one that is showing stays alive until its
// ad has closed, so its closed event always arrives.
#include <memory>
#include <string>

#include "engine/core/Event.h"
#include "engine/services/AdTypes.h"

namespace engine {

class AdNetwork;

// The text of an event that carries nothing but its source.
struct AdEventArgs {
    std::string adUnitId;
    std::string responseId;
    std::string ToString() const;
};

// What rewarded and interstitial ads share.
class FullScreenAd : public std::enable_shared_from_this<FullScreenAd> {
public:
    virtual ~FullScreenAd() = default;
    FullScreenAd(const FullScreenAd&) = delete;
    FullScreenAd& operator=(const FullScreenAd&) = delete;

    AdFormat Format() const { return format_; }
    const std::string& AdUnitId() const { return adUnitId_; }
    // Loaded and not shown yet.
    bool IsLoaded() const { return loaded_; }
    // Completes in a later frame with OnAdLoaded or OnAdFailedToLoad.
    void LoadAd(const AdRequest& request);
    // Shows the loaded ad over everything (OnAdOpening), or OnAdFailedToShow when it is not
    // loaded or another full-screen ad is showing. An ad shows once; load again for another.
    void Show();
    // The response of the last load (empty before one filled).
    const ResponseInfo& GetResponseInfo() const { return response_; }

    Event<> OnAdLoaded;
    Event<const AdError&> OnAdFailedToLoad;
    Event<const AdEventArgs&> OnAdOpening;
    Event<const AdError&> OnAdFailedToShow;
    Event<const AdEventArgs&> OnAdClosed;
    Event<const AdValue&> OnAdPaid;

protected:
    FullScreenAd(AdFormat format, std::string adUnitId);

private:
    friend class AdNetwork;
    AdEventArgs Args() const { return {adUnitId_, response_.responseId}; }

    AdFormat format_;
    std::string adUnitId_;
    bool loaded_ = false;
    uint64_t loadSerial_ = 0;  // a newer load makes an older one's completion stale
    ResponseInfo response_;
};

class RewardedAd final : public FullScreenAd {
public:
    explicit RewardedAd(std::string adUnitId) : FullScreenAd(AdFormat::Rewarded, std::move(adUnitId)) {}
    static std::shared_ptr<RewardedAd> Create(std::string adUnitId) {
        return std::make_shared<RewardedAd>(std::move(adUnitId));
    }
    // Raised once the player has watched to the end of the countdown.
    Event<const Reward&> OnUserEarnedReward;
};

class InterstitialAd final : public FullScreenAd {
public:
    explicit InterstitialAd(std::string adUnitId) : FullScreenAd(AdFormat::Interstitial, std::move(adUnitId)) {}
    static std::shared_ptr<InterstitialAd> Create(std::string adUnitId) {
        return std::make_shared<InterstitialAd>(std::move(adUnitId));
    }
};

class BannerView final : public std::enable_shared_from_this<BannerView> {
public:
    BannerView(std::string adUnitId, AdSize size, AdPosition position);
    ~BannerView();
    BannerView(const BannerView&) = delete;
    BannerView& operator=(const BannerView&) = delete;
    static std::shared_ptr<BannerView> Create(std::string adUnitId, AdSize size, AdPosition position) {
        return std::make_shared<BannerView>(std::move(adUnitId), size, position);
    }

    const std::string& AdUnitId() const { return adUnitId_; }
    AdSize Size() const { return size_; }
    AdPosition Position() const { return position_; }
    // Completes in a later frame; a filled banner shows at once unless hidden.
    void LoadAd(const AdRequest& request);
    void Show();
    void Hide();
    // Removes the banner from the screen for good; later calls do nothing.
    void Destroy();
    bool IsLoaded() const { return loaded_; }
    bool IsHidden() const { return hidden_; }
    bool IsDestroyed() const { return destroyed_; }
    // Loaded, not hidden, not destroyed: the strip is on the screen.
    bool IsVisible() const { return loaded_ && !hidden_ && !destroyed_; }
    const ResponseInfo& GetResponseInfo() const { return response_; }

    Event<> OnBannerAdLoaded;
    Event<const AdError&> OnBannerAdLoadFailed;
    Event<const AdEventArgs&> OnAdOpening;
    Event<const AdEventArgs&> OnAdClosed;
    Event<const AdValue&> OnAdPaid;

private:
    friend class AdNetwork;
    AdEventArgs Args() const { return {adUnitId_, response_.responseId}; }

    std::string adUnitId_;
    AdSize size_;
    AdPosition position_;
    bool loaded_ = false;
    bool hidden_ = false;
    bool destroyed_ = false;
    bool paid_ = false;  // one impression per load
    uint64_t loadSerial_ = 0;
    ResponseInfo response_;
    uint64_t stripId_ = 0;  // the network's strip for this view, 0 when none
};

}  // namespace engine
