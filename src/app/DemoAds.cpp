/*
 * Keeps a rewarded ad and an interstitial ready and maps function keys to showing them. Enabling
 * the component creates and loads both, then polls the keys each frame; when an ad closes, Reload
 * puts a new one in its slot. The banner is made on the first press of its key and kept after
 * that.
 */
#include "app/DemoAds.h"

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/services/AdNetwork.h"

namespace sudsy::app {

namespace {

using namespace engine;

class DemoAds final : public Component {
public:
    std::string_view TypeName() const override { return "DemoAds"; }
    void OnEnable() override {
        Reload(rewarded_, RewardedAd::Create(Ids().rewarded));
        Reload(interstitial_, InterstitialAd::Create(Ids().interstitial));
        frames_ = Engine::Current().scheduler().EveryFrame([this](int64_t) { Keys(); });
    }
    void OnDisable() override { frames_.Dispose(); }

private:
    static const AdUnitIds& Ids() { return AdNetworkOf(Engine::Current()).ModeIds(); }
    template <class Ad>
    void Reload(std::shared_ptr<Ad>& slot, std::shared_ptr<Ad> fresh) {
        slot = std::move(fresh);
        // The raw pointer serves only as an identity to compare with the two slots, so it is not
        // dereferenced after its ad is gone. The replacement is posted rather than done here
        // because it releases the slot's hold on the ad whose event is still running.
        slot->OnAdClosed.Add([this, which = static_cast<const FullScreenAd*>(slot.get())](const AdEventArgs&) {
            // A fresh ad for the next press, once this one has gone.
            Engine::Current().scheduler().Post([this, which] {
                if (static_cast<const FullScreenAd*>(rewarded_.get()) == which) Reload(rewarded_, RewardedAd::Create(Ids().rewarded));
                if (static_cast<const FullScreenAd*>(interstitial_.get()) == which) Reload(interstitial_, InterstitialAd::Create(Ids().interstitial));
            });
        });
        slot->LoadAd(AdRequest{});
    }
    void Keys() {
        Input& input = Engine::Current().input();
        if (input.GetKeyDown(Key::F1) && rewarded_) rewarded_->Show();
        if (input.GetKeyDown(Key::F2) && interstitial_) interstitial_->Show();
        if (!input.GetKeyDown(Key::F12)) return;
        // The first press creates and loads the banner; later presses switch the same one between
        // hidden and shown.
        if (!banner_) {
            const AdSize size = AdSize::GetPortraitAnchoredAdaptiveBannerAdSizeWithWidth(360);
            banner_ = BannerView::Create(Ids().banner, size, AdPosition::Top);
            banner_->LoadAd(AdRequest{});
        } else if (banner_->IsHidden()) {
            banner_->Show();
        } else {
            banner_->Hide();
        }
    }

    std::shared_ptr<RewardedAd> rewarded_;
    std::shared_ptr<InterstitialAd> interstitial_;
    std::shared_ptr<BannerView> banner_;
    Disposable frames_;
};

}  // namespace

void AddDemoAds(Node* canvas) { canvas->AddComponent<DemoAds>(); }

}  // namespace sudsy::app
