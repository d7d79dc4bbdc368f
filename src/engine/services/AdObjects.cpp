/*
 * Forwards the ad objects' calls to the current engine's ad network, which does the work and
 * writes its results back into them. A banner keeps its hidden and destroyed flags itself and has
 * the network update its strip after each change.
 */
#include "engine/services/AdObjects.h"

#include "engine/core/Engine.h"
#include "engine/services/AdNetwork.h"

namespace engine {

FullScreenAd::FullScreenAd(AdFormat format, std::string adUnitId) : format_(format), adUnitId_(std::move(adUnitId)) {}

void FullScreenAd::LoadAd(const AdRequest&) { AdNetworkOf(Engine::Current()).StartLoad(*this); }

void FullScreenAd::Show() { AdNetworkOf(Engine::Current()).Present(*this); }

BannerView::BannerView(std::string adUnitId, AdSize size, AdPosition position)
    : adUnitId_(std::move(adUnitId)), size_(size), position_(position) {}

BannerView::~BannerView() {
    // TryCurrent and TryService are used because a view may outlive the engine or the network.
    if (Engine* engine = Engine::TryCurrent(); engine && stripId_ != 0 && !engine->IsShuttingDown())
        if (AdNetwork* network = engine->TryService<AdNetwork>()) network->RemoveStrip(*this);
}

void BannerView::LoadAd(const AdRequest&) {
    if (destroyed_) return;
    AdNetworkOf(Engine::Current()).StartLoad(*this);
}

void BannerView::Show() {
    if (destroyed_) return;
    hidden_ = false;
    AdNetworkOf(Engine::Current()).UpdateStrip(*this);
}

void BannerView::Hide() {
    if (destroyed_) return;
    hidden_ = true;
    AdNetworkOf(Engine::Current()).UpdateStrip(*this);
}

void BannerView::Destroy() {
    if (destroyed_) return;
    destroyed_ = true;
    loaded_ = false;
    // Makes a load still under way stale, so its completion raises no event.
    ++loadSerial_;
    AdNetworkOf(Engine::Current()).RemoveStrip(*this);
}

}  // namespace engine
