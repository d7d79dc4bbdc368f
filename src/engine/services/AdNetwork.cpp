/*
 * Plays the part of an ad SDK on the desktop: it decides how loads go, puts the ads on the screen
 * and raises their events. A load draws its outcome at once and delivers it through the scheduler
 * after the drawn latency, unless a newer load of the same object has replaced it. Present shows
 * one full-screen ad at a time and holds keys and audio until Dismiss gives them back. Banners go
 * through UpdateStrip, which brings a view's strip in line with the view's state. While refusal_
 * has text, no load fills.
 */
#include "engine/services/AdNetwork.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/assets/AssetStore.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/device/Device.h"
#include "engine/render/AtlasBuilder.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/services/AdOverlay.h"
#include "engine/text/Font.h"
#include "engine/text/FontManifest.h"

namespace engine {

namespace {

// What one impression earns, by format: fixed, so a run stays reproducible.
constexpr int64_t kPaidMicros[] = {12000, 8000, 1500};

// Gives the text for a configured error code; a code other than 0, 1 or 2 reads as no fill.
const char* FailureText(int code) {
    switch (code) {
        case 0: return "Internal error";
        case 1: return "Invalid request";
        case 2: return "Network error";
        default: return "No fill";
    }
}

const char* FormatName(AdFormat format) {
    switch (format) {
        case AdFormat::Rewarded: return "rewarded";
        case AdFormat::Interstitial: return "interstitial";
        default: return "banner";
    }
}

}  // namespace

// The on-screen side of one banner view. The view is held weakly, so a strip does not keep a
// dropped banner alive, and the two find each other by id.
struct AdNetwork::Strip {
    uint64_t id = 0;
    Ref<Node> root;
    std::weak_ptr<BannerView> view;
};

// The nodes of the showing full-screen ad, kept as Refs that are tested for null before use.
struct AdNetwork::Card {
    Ref<AdCard> card;
    Ref<Node> root;
};

// Until it is configured the network knows no ids and refuses every load (code 0, never
// retried), so a run that never read the settings has no ads rather than endless failures.
AdNetwork::AdNetwork(Engine& engine)
    : engine_(engine), random_(engine.Seed() ^ 0xAD5AD5AD5ull), refusal_("the ad network has no settings") {}

// Defined here because the unique pointers to Strip and Card need the complete types to delete
// them.
AdNetwork::~AdNetwork() = default;

// Clears any earlier refusal, so a Refuse meant to last must come after this call.
void AdNetwork::Configure(AdsMode mode, AdIdSettings ids, AdBehaviour behaviour) {
    mode_ = mode;
    ids_ = std::move(ids);
    behaviour_ = std::move(behaviour);
    refusal_.clear();
}

void AdNetwork::ConfigureFromFiles(AdsMode mode, const std::filesystem::path& idsFile,
                                   const std::filesystem::path& behaviourFile) {
    std::vector<std::string> errors;
    std::error_code ec;
    // The error_code overload reports a failed check as "not there" instead of throwing.
    const bool noIds = !std::filesystem::exists(idsFile, ec);
    auto ids = noIds ? AdSettingsResult<AdIdSettings>{} : LoadAdIdSettings(idsFile);
    errors.insert(errors.end(), ids.errors.begin(), ids.errors.end());
    AdBehaviour behaviour;
    if (!behaviourFile.empty()) {
        auto loaded = LoadAdBehaviour(behaviourFile);
        errors.insert(errors.end(), loaded.errors.begin(), loaded.errors.end());
        behaviour = loaded.value;
    }
    // Configure runs before the Refuse calls below because it empties refusal_; in the other order
    // unusable settings would be accepted.
    Configure(mode, std::move(ids.value), std::move(behaviour));
    for (const std::string& e : errors) engine_.log().Error(fmt::format("Ads: {}", e));
    if (!errors.empty()) {
        Refuse(fmt::format("the ad settings are unusable ({})", errors.front()));
    } else if (noIds) {
        // A content root without ad settings (a tool's, a test's) simply has no ads.
        engine_.log().Info(fmt::format("Ads: no ad settings at {}; every ad load fails", idsFile.string()));
        Refuse(fmt::format("no ad settings at {}", idsFile.string()));
    }
}

// An empty refusal_ means usable, so an empty reason is replaced by a word to keep the refusal in
// force.
void AdNetwork::Refuse(std::string why) { refusal_ = why.empty() ? "refused" : std::move(why); }

void AdNetwork::Initialize(std::function<void(const InitializationStatus&)> onComplete) {
    auto complete = [this, onComplete = std::move(onComplete)] {
        // Set before the callback, and also when the network is refusing: initialised means
        // completed, while the adapter state tells whether ads can load.
        initialized_ = true;
        InitializationStatus status;
        AdapterStatus& ours = status.adapterStatusMap[std::string(kAdapterName)];
        ours.initializationState = Usable() ? AdapterStatus::State::Ready : AdapterStatus::State::NotReady;
        ours.description = Usable() ? fmt::format("Ready ({} mode)", mode_ == AdsMode::Test ? "test" : "production")
                                    : refusal_;
        ours.latencyMillis = 100;
        if (onComplete) onComplete(status);
    };
    // As on a phone, the completion comes a moment later, on the main thread.
    engine_.scheduler().After(Clock::Real, 0.1, std::move(complete));
}

const AdFormatBehaviour& AdNetwork::BehaviourOf(AdFormat format) const {
    switch (format) {
        case AdFormat::Rewarded: return behaviour_.rewarded;
        case AdFormat::Interstitial: return behaviour_.interstitial;
        default: return behaviour_.banner;
    }
}

// An empty id is turned away first, since it would otherwise equal an id that the settings left
// empty.
bool AdNetwork::KnowsUnit(AdFormat format, const std::string& adUnitId) const {
    if (adUnitId.empty()) return false;
    const AdUnitIds& ids = ModeIds();
    switch (format) {
        case AdFormat::Rewarded: return adUnitId == ids.rewarded;
        case AdFormat::Interstitial: return adUnitId == ids.interstitial;
        default: return adUnitId == ids.banner;
    }
}

// Decides a load's whole outcome up front. The checks run in a fixed order, so a refusing network
// reports code 0 even for an unknown id or an offline device, and an unknown id reports code 1
// even when offline.
AdNetwork::Outcome AdNetwork::Draw(AdFormat format, const std::string& adUnitId) {
    const AdFormatBehaviour& b = BehaviourOf(format);
    // Every load draws the same three numbers, whatever its outcome, so one changed setting
    // does not shift every later outcome.
    const double roll = random_.Unit();
    const double spread = random_.Unit();
    const uint64_t id = random_.NextU64();
    Outcome o;
    // Places the latency between the limits: with 0.5 to 1.5 seconds and a spread of 0.25 it is
    // 0.75 seconds.
    o.latency = b.latencyMin + (b.latencyMax - b.latencyMin) * spread;
    // Zero-padded to 16 hex digits, so 255 ends in ff after fourteen zeros.
    o.responseId = fmt::format("{:016x}", id);
    const bool offline =
        engine_.Service<Device>().InternetReachability() == NetworkReachability::NotReachable;
    if (!Usable()) {
        o.error = {0, fmt::format("Internal error: {}", refusal_)};
    } else if (!KnowsUnit(format, adUnitId)) {
        o.error = {1, fmt::format("Invalid request: '{}' is not this app's {} ad unit id in {} mode", adUnitId,
                                  FormatName(format), mode_ == AdsMode::Test ? "test" : "production")};
    } else if (offline) {
        o.error = {2, "Network error: the device is not connected"};
    } else if (b.fillRate >= 1 || roll < b.fillRate) {
        // A fill rate of 0.3 fills on a roll of 0.25 but not on 0.3; a rate of 1 or more fills
        // whatever the roll.
        o.filled = true;
    } else {
        o.error = {b.errorCode, FailureText(b.errorCode)};
    }
    return o;
}

// The outcome is fixed here, so a change of settings or connection during the wait does not alter
// this load.
void AdNetwork::StartLoad(FullScreenAd& ad) {
    ++loadsStarted_[static_cast<int>(ad.Format())];
    const Outcome o = Draw(ad.Format(), ad.AdUnitId());
    const uint64_t serial = ++ad.loadSerial_;
    std::weak_ptr<FullScreenAd> weak = ad.weak_from_this();
    engine_.scheduler().After(Clock::Real, o.latency, [weak, serial, o] {
        std::shared_ptr<FullScreenAd> self = weak.lock();
        // After two quick loads the serial is 2, so the completion carrying 1 returns here without
        // raising an event.
        if (!self || self->loadSerial_ != serial) return;
        if (o.filled) {
            // State and response are stored before the event, so a handler can show the ad
            // straight away.
            self->loaded_ = true;
            self->response_ = {o.responseId, std::string(kAdapterName)};
            self->OnAdLoaded.Invoke();
        } else {
            self->OnAdFailedToLoad.Invoke(o.error);
        }
    });
}

// Works like the full-screen load, but also drops the result of a destroyed view and puts a filled
// banner on the screen itself.
void AdNetwork::StartLoad(BannerView& view) {
    ++loadsStarted_[static_cast<int>(AdFormat::Banner)];
    const Outcome o = Draw(AdFormat::Banner, view.AdUnitId());
    const uint64_t serial = ++view.loadSerial_;
    std::weak_ptr<BannerView> weak = view.weak_from_this();
    engine_.scheduler().After(Clock::Real, o.latency, [this, weak, serial, o] {
        std::shared_ptr<BannerView> self = weak.lock();
        if (!self || self->loadSerial_ != serial || self->destroyed_) return;
        if (!o.filled) {
            self->OnBannerAdLoadFailed.Invoke(o.error);
            return;
        }
        self->loaded_ = true;
        // A new fill is a new impression, so UpdateStrip may raise the paid event once more.
        self->paid_ = false;
        self->response_ = {o.responseId, std::string(kAdapterName)};
        // Raised before the strip is updated, so a handler that hides or destroys the view keeps
        // the new banner from appearing.
        self->OnBannerAdLoaded.Invoke();
        UpdateStrip(*self);
    });
}

// Both early returns leave loaded_ as it was, so an ad turned away because another is showing can
// be shown later without a new load.
void AdNetwork::Present(FullScreenAd& ad) {
    if (!ad.loaded_) {
        ad.OnAdFailedToShow.Invoke({static_cast<int>(AdShowErrorCode::NotReady), "The ad is not ready: load it first"});
        return;
    }
    if (showing_) {
        ad.OnAdFailedToShow.Invoke(
            {static_cast<int>(AdShowErrorCode::AnotherAdShowing), "Another full-screen ad is showing"});
        return;
    }
    ad.loaded_ = false;  // an ad shows once
    // This shared pointer keeps the ad alive while it shows, even if the game drops its own.
    showing_ = ad.shared_from_this();
    LoadArt();
    AdCard::Setup setup;
    setup.format = ad.Format();
    setup.countdown = BehaviourOf(ad.Format()).countdown;
    setup.onReward = [this] { EarnReward(); };
    setup.onClose = [this] { Dismiss(); };
    AdCard& card = AdCard::Build(kOverlayRoot, kOverlaySortingOrder, {atlas_, font_}, std::move(setup));
    card_ = std::make_unique<Card>(Card{&card, &card.GetNode()});
    // Keys, audio and focus are taken here and given back in Dismiss; anything added to one side
    // needs its counterpart in the other.
    engine_.input().SetKeysBlocked(true);
    if (AudioSystem* audio = engine_.TryService<AudioSystem>()) audio->SetInterrupted(true);
    engine_.PostPlatformEvent({PlatformEvent::Type::FocusLost});
    ad.OnAdOpening.Invoke(ad.Args());
    ad.OnAdPaid.Invoke({kPaidMicros[static_cast<int>(ad.Format())], "USD"});
}

// The cast gives null for an interstitial or when nothing is showing, so only a rewarded ad pays
// out.
void AdNetwork::EarnReward() {
    auto* rewarded = dynamic_cast<RewardedAd*>(showing_.get());
    if (!rewarded) return;
    const AdFormatBehaviour& b = behaviour_.rewarded;
    rewarded->OnUserEarnedReward.Invoke({b.rewardType, b.rewardAmount});
}

void AdNetwork::Dismiss() {
    if (!showing_) return;
    // Moving the pointer out empties showing_ before OnAdClosed, so a handler can present the next
    // ad at once, while the local copy keeps this one alive for its event. A second call finds
    // nothing showing and returns.
    std::shared_ptr<FullScreenAd> ad = std::move(showing_);
    if (card_) {
        if (Node* root = card_->root.Get()) engine::Destroy(root);
        card_.reset();
    }
    engine_.input().SetKeysBlocked(false);
    if (AudioSystem* audio = engine_.TryService<AudioSystem>()) audio->SetInterrupted(false);
    engine_.PostPlatformEvent({PlatformEvent::Type::FocusGained});
    ad->OnAdClosed.Invoke(ad->Args());
}

double AdNetwork::CountdownLeft() const {
    if (!card_) return 0;
    const AdCard* card = card_->card.Get();
    return card ? card->Left() : 0;
}

// A screen 1080 pixels wide gives 3, which makes a banner of height 50 take 150 pixels. A width of
// 0 falls back to 1.
float AdNetwork::DisplayScale() const {
    const float width = engine_.platform().ScreenSize().x;
    return width > 0 ? width / 360.0f : 1.0f;
}

// Makes, shows or hides the strip to match the view, so it can be called after any change of
// state.
void AdNetwork::UpdateStrip(BannerView& view) {
    auto found = std::find_if(strips_.begin(), strips_.end(), [&](const auto& s) { return s->id == view.stripId_; });
    Strip* strip = found == strips_.end() ? nullptr : found->get();
    if (!view.IsVisible()) {
        if (strip)
            if (Node* root = strip->root.Get()) root->SetActive(false);
        return;
    }
    if (!strip) {
        LoadArt();
        auto made = std::make_unique<Strip>();
        // Ids start at 1 because 0 in a view means it has no strip.
        made->id = ++nextStrip_;
        made->view = view.weak_from_this();
        const float height = static_cast<float>(view.size_.height) * DisplayScale();
        // The click handler captures the id and not the strip's address, so a click after removal
        // finds no strip and does nothing.
        const uint64_t id = made->id;
        AdBannerStrip& b = AdBannerStrip::Build(kBannerRoot, kBannerSortingOrder, {atlas_, font_}, height,
                                                [this, id] { ClickBanner(id); });
        made->root = b.GetNode().Root();
        view.stripId_ = id;
        strip = made.get();
        strips_.push_back(std::move(made));
    } else if (Node* root = strip->root.Get()) {
        root->SetActive(true);
    }
    if (!view.paid_) {
        // Marked before the event, so a handler that hides and shows the banner again does not
        // raise it twice. A banner filled while hidden is paid when it first becomes visible.
        view.paid_ = true;
        view.OnAdPaid.Invoke({kPaidMicros[static_cast<int>(AdFormat::Banner)], "USD"});
    }
}

// Does nothing for a view without a strip, so repeated calls do no harm.
void AdNetwork::RemoveStrip(BannerView& view) {
    if (view.stripId_ == 0) return;
    auto found = std::find_if(strips_.begin(), strips_.end(), [&](const auto& s) { return s->id == view.stripId_; });
    if (found != strips_.end()) {
        if (Node* root = (*found)->root.Get()) engine::Destroy(root);
        strips_.erase(found);
    }
    view.stripId_ = 0;
}

void AdNetwork::ClickBanner(uint64_t stripId) {
    auto found = std::find_if(strips_.begin(), strips_.end(), [&](const auto& s) { return s->id == stripId; });
    if (found == strips_.end()) return;
    // The locked pointer keeps the view alive through the opening event, even if a handler drops
    // it.
    std::shared_ptr<BannerView> view = (*found)->view.lock();
    if (!view) return;
    view->OnAdOpening.Invoke(view->Args());
    // The desktop has no landing page to visit: the player is back at once.
    std::weak_ptr<BannerView> weak = view;
    // The closing is posted with a weak pointer, so a view released in the meantime gets no closed
    // event.
    engine_.scheduler().Post([weak] {
        if (auto v = weak.lock()) v->OnAdClosed.Invoke(v->Args());
    });
}

void AdNetwork::LoadArt() {
    if (artLoaded_) return;
    // Set before the attempt, so art that fails to load is not tried again for each ad.
    artLoaded_ = true;
    font_ = DefaultFont();
    std::filesystem::path root;
    if (AssetStore* store = engine_.TryService<AssetStore>()) root = store->ContentRoot();
    if (root.empty()) root = engine_.Service<AssetStore>().ContentRoot();
    const float height = engine_.platform().ScreenSize().y;
    try {
        // The art is scaled by screen height against 1920, so a height of 960 gives 0.5; an
        // unknown height gives 1.
        atlas_ = LoadSpriteAtlasFile(root / "Ads" / "AdArt.spriteatlas", height > 0 ? height / 1920.0f : 1.0f);
    } catch (const std::exception& e) {
        // Cosmetic only: the ads still work, drawn as plain shapes.
        engine_.log().Info(fmt::format("Ads: the ad art did not load ({}); drawing plain shapes", e.what()));
    }
}

AdNetwork& AdNetworkOf(Engine& engine) { return engine.Service<AdNetwork>(); }

}  // namespace engine
