/*
 * Builds the full-screen ad card and the banner strip as node trees under canvas roots of their
 * own, then runs them. The card's Build keeps Ref handles to the nodes that change later; a
 * per-frame subscription made in OnEnable calls Tick, which moves the countdown, reports the
 * reward and hands over to Animate. Three flags steer the card: asking_ pauses the countdown,
 * ended_ marks that it ran out, and closed_ stops further ticks and clicks. The strip has no such
 * state and passes clicks on to its callback.
 */
#include "engine/services/AdOverlay.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {

// Splits 0xRRGGBB into channels from 0 to 1: 0xFFD166 gives 1.0, 209/255 = 0.82 and 102/255 = 0.4.
// Alpha is separate, so a seventh or eighth hex digit would be masked away.
constexpr Color Hex(uint32_t rgb, float a = 1) {
    return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
            static_cast<float>(rgb & 0xFF) / 255.0f, a};
}

constexpr Color kInk = Hex(0x3D2C4E);
constexpr Color kWhite = Hex(0xFFFFFF);
constexpr Color kSun = Hex(0xFFD166);
constexpr Color kMint = Hex(0x4CC38A);
constexpr Color kMist = Hex(0xE9E2F0);

// The two looks of a full-screen ad: a soap for rewarded ads, a rubber duck for interstitials.
struct CardLook {
    Color backdrop, glow, timerPill, progress;
    const char* hero;
    const char* title;
    const char* tagline;
};
constexpr CardLook kRewardedLook{Hex(0x2E6F8E), Hex(0x3F8BAA), Hex(0x1F4E63), Hex(0x7FD8F0), "Bottle",
                                 "Bubble Bliss Soap", "So gentle, even cats ask for more."};
constexpr CardLook kInterstitialLook{Hex(0xF08A4B), Hex(0xF6A86F), Hex(0xB8582A), Hex(0xFFE29A), "Duck",
                                     "Rubber Duck Deluxe", "Squeaks in every bath. Floats forever."};

// One rising bubble: speed is in climbs per second and phase is the part of a climb it starts at,
// so 0.21 means a climb of about 4.8 s.
struct Bubble {
    float x, size, speed, phase;
};
constexpr Bubble kBubbles[] = {{-330, 70, 0.21f, 0.0f}, {-180, 44, 0.27f, 0.35f}, {-40, 90, 0.17f, 0.7f},
                               {120, 56, 0.24f, 0.15f}, {260, 80, 0.19f, 0.55f},  {370, 40, 0.3f, 0.85f}};

// With equal anchors, size is the box's real size; where the anchors span the parent, it is added
// to the spanned length, so a negative value leaves a margin.
Node* Box(Node* parent, std::string_view name, Vec2 size, Vec2 pos, Vec2 anchorMin = {0.5f, 0.5f},
          Vec2 anchorMax = {0.5f, 0.5f}, Vec2 pivot = {0.5f, 0.5f}) {
    Node* n = Node::Create(std::string(name), parent);
    RectTransform& rt = n->AddRect();
    rt.sizeDelta = size;
    rt.anchorMin = anchorMin;
    rt.anchorMax = anchorMax;
    rt.pivot = pivot;
    n->SetLocalPosition({pos.x, pos.y, 0});
    return n;
}

Node* Stretch(Node* parent, std::string_view name) { return Box(parent, name, {0, 0}, {0, 0}, {0, 0}, {1, 1}); }

// Without an atlas or a sprite name the image stays a flat coloured rectangle. Pictures ignore the
// pointer unless catches is set, so decoration does not take presses meant for what lies behind
// it.
Image& Picture(Node* n, const AdArt& art, const char* sprite, Color color, bool catches = false) {
    auto& img = n->AddComponent<Image>();
    if (art.atlas && sprite) img.SetSprite(art.atlas->GetSprite(sprite));
    img.SetColor(color);
    img.SetRaycastTarget(catches);
    return img;
}

Text& Words(Node* n, const AdArt& art, std::string text, int size, Color color) {
    auto& t = n->AddComponent<Text>();
    t.SetFont(art.font);
    t.SetText(std::move(text));
    t.SetFontSize(size);
    t.SetColor(color);
    t.SetAlignment(TextAnchor::MiddleCenter);
    return t;
}

// The picture is made with catches on, because it is the surface the button is pressed through.
Button& PushButton(Node* n, const AdArt& art, const char* sprite, Color color, std::function<void()> onClick) {
    Image& img = Picture(n, art, sprite, color, true);
    auto& b = n->AddComponent<Button>();
    b.SetTargetGraphic(&img);
    b.onClick.Add(std::move(onClick));
    return b;
}

// With scaling on, sizes and offsets below the root are in units of a 1080 x 1920 screen; without
// it they are screen pixels.
Node* MakeRoot(std::string_view rootName, int sortingOrder, bool scaled) {
    Node* root = Node::Create(std::string(rootName));
    root->AddRect();
    root->AddComponent<Canvas>().SetSortingOrder(sortingOrder);
    if (scaled) root->AddComponent<CanvasScaler>().SetReferenceResolution({1080, 1920});
    DontDestroyOnLoad(root);
    return root;
}

// Rounds up, so 14.2 s left reads 15 and 0 is not shown while time remains. The closing text
// depends on ended, not on the number.
std::string TimerText(AdFormat format, double left, bool ended) {
    const int seconds = static_cast<int>(std::ceil(std::max(0.0, left)));
    if (format == AdFormat::Rewarded) return ended ? "Reward earned!" : fmt::format("Reward in {} s", seconds);
    return ended ? "You can close the ad" : fmt::format("Close in {} s", seconds);
}

}  // namespace

AdCard& AdCard::Build(std::string_view rootName, int sortingOrder, const AdArt& art, Setup setup) {
    const bool rewarded = setup.format == AdFormat::Rewarded;
    const CardLook& look = rewarded ? kRewardedLook : kInterstitialLook;
    Node* root = MakeRoot(rootName, sortingOrder, true);
    auto& card = root->AddComponent<AdCard>();
    // From here the callbacks belong to the card and setup is moved from, so later lines read
    // card.setup_ instead.
    card.setup_ = std::move(setup);
    // The floor of 0.1 s keeps total_ above zero, since Animate divides by it.
    card.total_ = card.left_ = std::max(0.1, card.setup_.countdown);

    // The backdrop catches every press, so nothing under the ad hears the pointer.
    Node* face = Stretch(root, rewarded ? "Rewarded" : "Interstitial");
    Picture(face, art, nullptr, look.backdrop, true);
    Picture(Box(face, "Glow", {940, 940}, {0, 180}), art, "Circle", look.glow);
    // bubbles_ is filled in the order of kBubbles, and Animate pairs the two by index. The y of 0
    // is a placeholder that Animate replaces.
    for (size_t i = 0; i < std::size(kBubbles); ++i) {
        Node* b = Box(face, fmt::format("Bubble{}", i), {kBubbles[i].size, kBubbles[i].size}, {kBubbles[i].x, 0});
        Picture(b, art, "Circle", Hex(0xFFFFFF, 0.55f));
        card.bubbles_.emplace_back(b);
    }
    Node* hero = Box(face, "Hero", {440, 560}, {0, 180});
    Picture(hero, art, look.hero, kWhite).SetPreserveAspect(true);
    card.hero_ = hero;
    Words(Box(face, "Title", {980, 120}, {0, -330}), art, look.title, 78, kWhite);
    Words(Box(face, "Tagline", {980, 90}, {0, -430}), art, look.tagline, 44, Hex(0xFFFFFF, 0.85f));

    Node* badge = Box(face, "Badge", {120, 70}, {40, -44}, {0, 1}, {0, 1}, {0, 1});
    Picture(badge, art, "Pill", kSun);
    Words(Stretch(badge, "Label"), art, "Ad", 40, kInk);
    Node* timer = Box(face, "Timer", {460, 84}, {0, -44}, {0.5f, 1}, {0.5f, 1}, {0.5f, 1});
    Picture(timer, art, "Pill", look.timerPill);
    card.timer_ = &Words(Stretch(timer, "Label"), art, TimerText(card.setup_.format, card.left_, false), 40, kWhite);

    // Anchored across the bottom edge with 160 taken off the width: on a 1080 wide card the track
    // is 920 wide, 80 in from either side.
    Node* track = Box(face, "Progress", {-160, 26}, {0, 120}, {0, 0}, {1, 0}, {0.5f, 0});
    Picture(track, art, "Pill", Hex(0x000000, 0.25f));
    // Both anchors start at the left edge, so the fill has no width until Animate moves
    // anchorMax.x.
    Node* fill = Box(track, "Fill", {0, 0}, {0, 0}, {0, 0}, {0, 1}, {0, 0.5f});
    Picture(fill, art, "Pill", look.progress);
    card.progressFill_ = fill;

    Node* close = Box(face, "Close", {118, 118}, {-36, -28}, {1, 1}, {1, 1}, {1, 1});
    // The handler holds a Ref and not a plain pointer, so a click that comes after the card is
    // gone finds null and does nothing.
    PushButton(close, art, "CloseX", kWhite, [c = Ref<AdCard>(&card)] {
        if (AdCard* self = c.Get()) self->CloseClicked();
    });
    card.close_ = close;
    // An interstitial can be closed once its countdown has run out; a rewarded ad at any time.
    close->SetActive(rewarded);

    // An interstitial gets no question, so its confirm_ stays empty and asking_ stays false.
    if (rewarded) {
        Node* confirm = Stretch(face, "Confirm");
        Picture(confirm, art, nullptr, Hex(0x000000, 0.55f), true);
        Picture(Box(confirm, "Panel", {880, 640}, {0, 0}), art, "Card", kWhite);
        Words(Box(confirm, "Question", {800, 100}, {0, 200}), art, "Close the video?", 64, kInk);
        Words(Box(confirm, "Warning", {800, 80}, {0, 105}), art, "You will lose your reward.", 44, Hex(0x6B5B7B));
        Node* resume = Box(confirm, "Resume", {620, 130}, {0, -60});
        PushButton(resume, art, "Pill", kMint, [c = Ref<AdCard>(&card)] {
            AdCard* self = c.Get();
            if (!self || !self->asking_) return;
            // Clearing the flag is what lets Tick count down again, from the time that was left
            // when the question opened.
            self->asking_ = false;
            if (Node* n = self->confirm_.Get()) n->SetActive(false);
        });
        Words(Stretch(resume, "Label"), art, "Keep watching", 52, kWhite);
        Node* leave = Box(confirm, "CloseAd", {620, 110}, {0, -210});
        PushButton(leave, art, "Pill", kMist, [c = Ref<AdCard>(&card)] {
            AdCard* self = c.Get();
            if (!self || self->closed_) return;
            // Set before the callback, so a second click, or a click handled inside onClose, stops
            // at the check above and the owner hears of the close once. Tick stops too, so no
            // reward can follow.
            self->closed_ = true;
            if (self->setup_.onClose) self->setup_.onClose();
        });
        Words(Stretch(leave, "Label"), art, "Close video", 44, kInk);
        confirm->SetActive(false);
        card.confirm_ = confirm;
    }
    // Puts the hero, bubbles and bar in their places for time zero, so the card looks right before
    // its first Tick.
    card.Animate();
    return card;
}

void AdCard::OnEnable() {
    // The callback captures this directly, so the subscription must not outlive the component;
    // OnDisable ends it.
    frames_ = Engine::Current().scheduler().EveryFrame([this](int64_t) { Tick(); });
}

void AdCard::OnDisable() { frames_.Dispose(); }

// One frame of the card. The end of the countdown is handled once: with 0.01 s left and a frame of
// 0.016 s, left_ falls to -0.006, is set to 0, and ended_ blocks this branch from then on.
void AdCard::Tick() {
    if (closed_) return;
    // Unscaled time keeps the countdown running when the game's time scale is slowed or zero.
    const double dt = Engine::Current().time().UnscaledDeltaTime();
    // Grows even while the question is open or the countdown is over, so the animation goes on
    // when left_ stands still.
    shown_ += dt;
    if (!asking_ && !ended_) left_ -= dt;
    if (!ended_ && left_ <= 0) {
        left_ = 0;
        ended_ = true;
        if (Node* n = close_.Get()) n->SetActive(true);
        if (setup_.format == AdFormat::Rewarded && setup_.onReward) setup_.onReward();
    }
    if (Text* t = timer_.Get()) t->SetText(TimerText(setup_.format, left_, ended_));
    Animate();
}

// Before the reward is earned this only opens the question, and Tick then holds the countdown.
// After that, or for an interstitial, whose button appears when the countdown ends, it closes at
// once.
void AdCard::CloseClicked() {
    if (closed_) return;
    if (setup_.format == AdFormat::Rewarded && !ended_) {
        asking_ = true;
        if (Node* n = confirm_.Get()) n->SetActive(true);
        return;
    }
    closed_ = true;
    if (setup_.onClose) setup_.onClose();
}

// Computes the whole pose from shown_ and left_ and adds nothing up between calls, so the motion
// does not depend on the frame rate and an extra call does no harm.
void AdCard::Animate() {
    const float t = static_cast<float>(shown_);
    if (Node* hero = hero_.Get()) {
        hero->SetLocalPosition({0, 180 + 22 * std::sin(t * 2.4f), 0});
        hero->SetLocalRotation(5 * std::sin(t * 1.7f));
    }
    for (size_t i = 0; i < bubbles_.size() && i < std::size(kBubbles); ++i) {
        Node* b = bubbles_[i].Get();
        if (!b) continue;
        const Bubble& k = kBubbles[i];
        // The fraction of the current climb; fmod drops a bubble back to the bottom at the top.
        // The second bubble at 2 s has 2 * 0.27 + 0.35 = 0.89, so y is -260 + 979 = 719 and its
        // scale is 0.956.
        const float phase = std::fmod(t * k.speed + k.phase, 1.0f);
        b->SetLocalPosition({k.x + 26 * std::sin(t * 1.3f + static_cast<float>(i)), -260 + phase * 1100, 0});
        const float s = 0.6f + 0.4f * phase;
        b->SetLocalScale({s, s, 1});
    }
    // The bar shows the elapsed share as an anchor: 6 s left of 15 gives 0.6 of the track.
    if (Node* fill = progressFill_.Get(); fill && fill->Rect())
        fill->Rect()->anchorMax.x = static_cast<float>(std::clamp(1.0 - left_ / total_, 0.0, 1.0));
}

AdBannerStrip& AdBannerStrip::Build(std::string_view rootName, int sortingOrder, const AdArt& art, float heightPixels,
                                    std::function<void()> onClick) {
    // Unscaled: the strip is sized in screen pixels, as the banner's size says.
    Node* root = MakeRoot(rootName, sortingOrder, false);
    const ScreenRect safe = Engine::Current().platform().SafeArea();
    // Spans the screen's width and hangs from the top edge, moved down by safe.y to clear the
    // unsafe area.
    Node* strip = Box(root, "Strip", {0, heightPixels}, {0, -safe.y}, {0, 1}, {1, 1}, {0.5f, 1});
    Picture(strip, art, nullptr, Hex(0xFFF3C4), true);
    // The component sits on the strip node because that node's picture is the one that catches the
    // pointer; the pictures and words on top are not set to.
    auto& banner = strip->AddComponent<AdBannerStrip>();
    banner.onClick_ = std::move(onClick);
    // The parts are measured as shares of the height, so they keep their proportions at any banner
    // size.
    const float h = heightPixels;
    Picture(Box(strip, "Edge", {0, std::max(2.0f, h * 0.04f)}, {0, 0}, {0, 0}, {1, 0}, {0.5f, 0}), art, nullptr,
            Hex(0xE8C766));
    Picture(Box(strip, "Icon", {h * 0.8f, h * 0.8f}, {h * 0.2f, 0}, {0, 0.5f}, {0, 0.5f}, {0, 0.5f}), art, "Duck",
            kWhite)
        .SetPreserveAspect(true);
    // Between the icon and the badge, as tall as the strip: the line stays on the banner.
    Node* words = Box(strip, "Text", {-h * 2.6f, 0}, {h * 0.2f, 0}, {0, 0}, {1, 1});
    Text& text = Words(words, art, "Sudsy Soap Co. - bubbles that make cats purr", static_cast<int>(h * 0.28f), kInk);
    text.SetAlignment(TextAnchor::MiddleCenter);
    Node* badge = Box(strip, "Badge", {h * 0.7f, h * 0.42f}, {-h * 0.2f, 0}, {1, 0.5f}, {1, 0.5f}, {1, 0.5f});
    Picture(badge, art, "Pill", kSun);
    Words(Stretch(badge, "Label"), art, "Ad", static_cast<int>(h * 0.26f), kInk);
    return banner;
}

void AdBannerStrip::OnPointerClick(const PointerEventData&) {
    if (onClick_) onClick_();
}

}  // namespace engine
