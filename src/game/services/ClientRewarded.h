#pragma once
// The rewarded client: keeps a fresh rewarded ad loaded, shows it on request (at once when
// loaded, else after waiting up to WAIT_SECONDS behind the loading popup) and reloads when
// the network comes back.
#include <memory>
#include <string>

#include "engine/task/Disposable.h"
#include "game/services/AdsReward.h"
#include "game/services/iStateObserver.h"

namespace sudsy {

class ClientRewarded final : public iStateObserver {
public:
    static constexpr int WAIT_SECONDS = 5;

    // With `preload` a fresh ad starts loading at once; otherwise the ad object is only made.
    ClientRewarded(std::string adUnitId, bool preload);
    ~ClientRewarded() override;

    // Appends this client's reload to the closed callbacks and hands the record to the wrapper.
    void SetEvent(std::shared_ptr<AdsRewardEvents> events);
    void CheckToShow();
    void Show();
    void OnAdClosed(bool isRewarded);
    void NewAndLoadAd();
    void Notified(engine::NetworkReachability reachability) override;

    const std::string& AdUnitId() const { return adUnitId; }
    AdsReward& Reward() { return adsReward; }
    bool IsWaiting() const { return wait_.IsActive(); }

private:
    void WaitToLoad();

    std::string adUnitId;
    AdsReward adsReward;
    engine::Disposable wait_;
    std::shared_ptr<bool> alive_;
};

}  // namespace sudsy
