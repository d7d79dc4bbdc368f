#pragma once
// What the player sees of an ad, drawn in our own art: the full-screen card of a rewarded ad or
// an interstitial (a short animation, a countdown, a progress bar and a close button; a
// rewarded ad asks before it closes without its reward), and the banner strip.
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/services/AdTypes.h"
#include "engine/task/Disposable.h"

namespace engine {

class Font;
class Image;
class Node;
class SpriteAtlas;
class Text;

struct AdArt {
    std::shared_ptr<SpriteAtlas> atlas;  // may be null: shapes are then plain rectangles
    std::shared_ptr<Font> font;          // may be null: no words are drawn
};

// Runs a full-screen card: counts down in real time (not while the close question is asked),
// animates, and tells its owner when the reward is earned and when the player closes it.
class AdCard final : public Component {
public:
    struct Setup {
        AdFormat format = AdFormat::Rewarded;
        double countdown = 15;
        std::function<void()> onReward;  // rewarded: the countdown ran out
        std::function<void()> onClose;   // the player closed the ad
    };
    std::string_view TypeName() const override { return "AdCard"; }

    // Builds the card as a new root node of the scene that survives loads, on a canvas above
    // everything; the root is named `rootName`.
    static AdCard& Build(std::string_view rootName, int sortingOrder, const AdArt& art, Setup setup);

    double Left() const { return left_; }
    bool Ended() const { return ended_; }
    bool Asking() const { return asking_; }

    void OnEnable() override;
    void OnDisable() override;

private:
    void Tick();
    void CloseClicked();
    void Animate();

    Setup setup_;
    double total_ = 0;
    double left_ = 0;
    double shown_ = 0;
    bool ended_ = false;
    bool asking_ = false;
    bool closed_ = false;
    Disposable frames_;
    Ref<Node> close_, confirm_, hero_, progressFill_;
    Ref<Text> timer_;
    std::vector<Ref<Node>> bubbles_;
};

// A banner on the screen: a strip at the top of the safe area, as wide as the screen and as high
// as the banner's size in screen pixels. A click on it opens the ad.
class AdBannerStrip final : public Component {
public:
    std::string_view TypeName() const override { return "AdBannerStrip"; }
    static AdBannerStrip& Build(std::string_view rootName, int sortingOrder, const AdArt& art, float heightPixels,
                                std::function<void()> onClick);
    void OnPointerClick(const PointerEventData& data) override;

private:
    std::function<void()> onClick_;
};

}  // namespace engine
