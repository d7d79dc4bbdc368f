/*
 * Runs the life of one rewarded ad: load it, show it when asked, and load the next after it closes
 * or the network returns. CheckToShow is the entry for a player's request and picks between Show
 * and the polling routine in WaitToLoad, whose handle in wait_ allows one wait at a time. Closing
 * reaches OnAdClosed only once SetEvent has hooked it into the event record. alive_ lets callbacks
 * and the routine notice that the client is gone.
 */
#include "game/services/ClientRewarded.h"

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/task/Task.h"
#include "game/services/AdsGuard.h"
#include "game/services/AdsSystem.h"
#include "game/services/NetworkMonitor.h"

namespace sudsy {

ClientRewarded::ClientRewarded(std::string id, bool preload)
    : adUnitId(std::move(id)), alive_(std::make_shared<bool>(true)) {
    // `id` has been moved from by now, so both branches read the member.
    if (preload) NewAndLoadAd();
    else adsReward.Create(adUnitId);
    NetworkMonitor::Instance().Register(this);
}

ClientRewarded::~ClientRewarded() { wait_.Dispose(); }

void ClientRewarded::SetEvent(std::shared_ptr<AdsRewardEvents> events) {
    if (!events) return;
    // The append has to precede the next line, whose move leaves `events` null. Passing the same
    // record twice would add a second reload to it.
    events->OnAdClosed.push_back(Guarded(alive_, [this](bool isRewarded) { OnAdClosed(isRewarded); }));
    adsReward.SetRewardEvents(std::move(events));
}

void ClientRewarded::CheckToShow() {
    if (adsReward.IsLoaded()) Show();
    else WaitToLoad();
}

void ClientRewarded::Show() {
    if (adsReward.IsLoaded()) adsReward.Show();
}

void ClientRewarded::OnAdClosed(bool) { NewAndLoadAd(); }

void ClientRewarded::NewAndLoadAd() { adsReward.NewAndLoadRewardAd(adUnitId); }

void ClientRewarded::Notified(engine::NetworkReachability reachability) {
    if (reachability != engine::NetworkReachability::NotReachable) NewAndLoadAd();
}

void ClientRewarded::WaitToLoad() {
    // A second request while one waits joins that wait instead of opening another.
    if (wait_.IsActive()) return;
    wait_ = engine::Engine::Current().scheduler().StartRoutine([this, alive = std::weak_ptr<bool>(alive_)]() -> engine::Task<void> {
        // The inner coroutine takes its values as parameters because those are copied into its
        // frame, while lambda captures stay in the closure object and last only as long as it
        // does.
        return [](ClientRewarded* self, std::weak_ptr<bool> token) -> engine::Task<void> {
            AdsSystem::Instance().ShowLoadingPopup();
            int count = 0;
            while (!token.expired() && !self->adsReward.IsLoaded()) {
                co_await engine::WaitRealSeconds(1.0);
                if (token.expired()) co_return;
                // With WAIT_SECONDS at 5 the limit is 4: the count passes it after the fifth
                // one-second wait, so the wait ends after about 5 seconds.
                if (++count > WAIT_SECONDS - 1) break;
            }
            // The loop also ends on an expired token, so `self` must not be touched before this
            // check.
            if (token.expired()) co_return;
            if (self->adsReward.IsLoaded()) {
                self->Show();
            } else {
                engine::LogWarning(fmt::format("Loading over {} scends, Time Out!!", WAIT_SECONDS));
                self->adsReward.HandleRewardedAdClosed();
            }
            AdsSystem::Instance().HideLoadingPopup();
        }(this, alive);
    });
}

}  // namespace sudsy
