/*
 * Coordinates the three ad clients, which are created together once the ad network answers its
 * initialisation. A countdown gates the interstitials: its end opens the gate, and an interstitial
 * request or an earned reward shuts it and starts the count again. The banner has its own start,
 * which waits for both the end of the game's start-up and the clients. Questions about the popup,
 * the stage and the preload go to a replacement function when one is set, otherwise to the game's
 * own systems.
 */
#include "game/services/AdsSystem.h"

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/services/AdNetwork.h"
#include "engine/task/Task.h"
#include "game/assets/PreLoadSystem.h"
#include "game/core/GameSystem.h"
#include "game/services/AdsGuard.h"
#include "game/stage/StageManager.h"
#include "game/ui/PopupLoading.h"
#include "game/ui/UIStation.h"

namespace sudsy {

namespace {

// Fills the fields by position, so the order here must match the declaration of AdMobID.
AdMobID ToAdMobID(const engine::AdUnitIds& ids) { return {ids.appId, ids.rewarded, ids.interstitial, ids.banner}; }

engine::AdNetwork& Network() { return engine::AdNetworkOf(engine::Engine::Current()); }

}  // namespace

bool AdsSystem::HaveNoInterstitialChance = false;

AdsSystem::AdsSystem()
    : cdTimer(engine::Decimal::FromInt(kInterstitialCooldownSeconds), engine::Decimal::FromInt(-1)),
      alive_(std::make_shared<bool>(true)) {
    // Read here so that the id getters have values before Initialize, which reads the settings
    // again.
    ReadIds();
}

// The banner routine holds a raw pointer to this object, so it must not outlive it.
AdsSystem::~AdsSystem() { bannerStart_.Dispose(); }

void AdsSystem::ReadIds() {
    const engine::AdIdSettings& ids = Network().Ids();
    TestAd = ToAdMobID(ids.test);
    TestAd.AppID.clear();
    TestAdiOS = ToAdMobID(ids.testIOS);
    TestAdiOS.AppID.clear();
    Android = ToAdMobID(ids.production);
    iOS = AdMobID{};
}

const AdMobID& AdsSystem::UsedIds() const {
    return Network().Mode() == engine::AdsMode::Production ? Android : TestAd;
}

void AdsSystem::Initialize() {
    // The two timer lines run on every call, while the rest runs once. The end callback goes in
    // first so that the count finds it when it runs out.
    cdTimer.SetEndRecall([this] { CDEnd(); });
    cdTimer.Start();
    if (initializeAsked_) return;  // the network and its clients are made once
    initializeAsked_ = true;
    ReadIds();
    Network().Initialize(Guarded(alive_, [this](const engine::InitializationStatus& status) {
        for (const auto& [className, adapter] : status.adapterStatusMap)
            engine::LogInfo(fmt::format("{}, {}: {}", className, engine::AdapterStateName(adapter.initializationState),
                                        adapter.description));
        engine::LogInfo("===========Init Ads Complete===========================");
        // Reached whatever state the adapters report, since the status map is only logged.
        CreateClients();
    }));
}

void AdsSystem::CreateClients() {
    const AdMobID& ids = UsedIds();
    AdsReward = std::make_unique<ClientRewarded>(ids.RewardedAdID, true);
    Interstitial = std::make_unique<ClientInterstitial>(ids.Interstitial, true);
    // Filling this pointer is what ends the wait in OnInitialEnd.
    AdsBanner = std::make_unique<ClientBanner>(ids.Banner, false);
}

void AdsSystem::OnInitialEnd() {
    // A repeated call replaces the earlier wait, so two routines do not wait for the same banner.
    bannerStart_.Dispose();
    bannerStart_ = engine::Engine::Current().scheduler().StartRoutine([this]() -> engine::Task<void> {
        return [](AdsSystem* self) -> engine::Task<void> {
            while (!self->AdsBanner) co_await engine::WaitRealSeconds(0.1);
            // Either order of events works: if the client already exists the loop ends at once,
            // otherwise the next poll, 0.1 s apart in real time, finds it.
            self->AdsBanner->Initialize();
        }(this);
    });
}

std::shared_ptr<AdsRewardEvents> AdsSystem::GetAdsRewardEvents() { return std::make_shared<AdsRewardEvents>(); }

void AdsSystem::ShowRewardedAds(std::shared_ptr<AdsRewardEvents> adsRewardEvents) {
    if (!adsRewardEvents) return;
    if (!AdsReward) {
        // No client yet: the caller hears "closed without reward" one frame later, never nothing.
        engine::Engine::Current().scheduler().Post(
            [events = std::move(adsRewardEvents)] { RaiseAll(events->OnAdClosed, false); });
        return;
    }
    // Added after the caller's own closed callbacks, so those run first. Only an earned reward
    // restarts the interstitial cooldown. The caller's record itself is changed, so each request
    // should bring a new one; a reused record would collect one more restart each time.
    adsRewardEvents->OnAdClosed.push_back(Guarded(alive_, [this](bool rewarded) { ReStartIntCD(rewarded); }));
    AdsReward->SetEvent(std::move(adsRewardEvents));
    AdsReward->CheckToShow();
}

void AdsSystem::ShowInterstitial() {
    if (!isShowInterstitial) return;
    // Before the network is ready there is nothing to show, and the cooldown is left as it is.
    if (!Interstitial) return;
    // The client ignores a null record, so an empty one is passed for it to append its reload to.
    // A new record per request keeps it at one reload per close.
    Interstitial->SetEvent(std::make_shared<AdsInterstitialEvents>());
    Interstitial->Show();
    // Runs whether or not an ad was loaded, so a request that showed nothing also starts another
    // 50 seconds of waiting.
    ReStartIntCD(true);
}

void AdsSystem::ReStartIntCD(bool restartCD) {
    if (!restartCD) return;
    // Shuts the gate until CDEnd opens it at the end of the new count.
    isShowInterstitial = false;
    cdTimer.ReStart();
}

void AdsSystem::ShowBanner() {
    if (AdsBanner && AdsBanner->HasBannerView()) AdsBanner->Show();
}

void AdsSystem::HideBanner() {
    if (AdsBanner && AdsBanner->HasBannerView()) AdsBanner->Hide();
}

void AdsSystem::SetLoadingPopup(std::function<void()> show, std::function<void()> hide) {
    showLoading_ = std::move(show);
    hideLoading_ = std::move(hide);
}

namespace {
// Opens the loading popup through the UI station; the wait does not stand still for it. A hide
// asked for before the popup was ready leaves it closed.
engine::Task<void> OpenLoadingPopup(std::shared_ptr<bool> wanted) {
    PopupLoading* popup = co_await UIStation::Canvas<PopupLoading>();
    if (popup && *wanted) popup->Show();
}
}  // namespace

void AdsSystem::ShowLoadingPopup() {
    if (showLoading_) return showLoading_();
    // Each opening has its own flag, shared with its coroutine. Setting the old one to false stops
    // an earlier opening that is still waiting, and the new flag cannot revive it.
    if (loadingWanted_) *loadingWanted_ = false;
    loadingWanted_ = std::make_shared<bool>(true);
    OpenLoadingPopup(loadingWanted_);
}

void AdsSystem::HideLoadingPopup() {
    if (hideLoading_) return hideLoading_();
    // The flag stops a popup that is still being opened, and the call below closes one that is
    // already up. Both are done because this method does not know which case it is in.
    if (loadingWanted_) *loadingWanted_ = false;
    UIStation::Hide(eUI::Loading);
}

eStageState AdsSystem::CurrentStage() const {
    if (stageQuery_) return stageQuery_();
    return GameSystem::HasInstance() ? GameSystem::StageMgr().StateNow() : eStageState::None;
}

bool AdsSystem::IsPreloaded() const { return preloadQuery_ ? preloadQuery_() : PreLoadSystem::Preloaded(); }

}  // namespace sudsy
