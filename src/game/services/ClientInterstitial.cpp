/*
 * Keeps an interstitial ready by hanging the next load on the closed callbacks of the record it is
 * given, so a close reloads only if SetEvent has supplied a record.
 */
#include "game/services/ClientInterstitial.h"

#include "game/services/AdsGuard.h"
#include "game/services/NetworkMonitor.h"

namespace sudsy {

ClientInterstitial::ClientInterstitial(std::string id, bool preload)
    : adUnitId(std::move(id)), alive_(std::make_shared<bool>(true)) {
    if (preload) NewAndLoadAd();
    NetworkMonitor::Instance().Register(this);
}

void ClientInterstitial::SetEvent(std::shared_ptr<AdsInterstitialEvents> events) {
    if (!events) return;
    // Added last, so the caller's callbacks run before the closed ad is replaced.
    events->OnAdClosed.push_back(Guarded(alive_, [this] { NewAndLoadAd(); }));
    adsInterstitial.SetEvents(std::move(events));
}

void ClientInterstitial::Notified(engine::NetworkReachability reachability) {
    // Replaces the current ad even if it is already loaded.
    if (reachability != engine::NetworkReachability::NotReachable) NewAndLoadAd();
}

}  // namespace sudsy
