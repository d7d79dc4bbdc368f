#pragma once
// The revive offer after the first loss of a play: watch a rewarded ad to refill the blood and
// go on, or decline and see the result.
#include <string>
#include <string_view>

#include "engine/core/Object.h"
#include "game/ui/GUIBase.h"

namespace engine {
class Button;
class Animator;
class Image;
}  // namespace engine

namespace sudsy {

class PopupRevive final : public GUIBase {
public:
    static constexpr std::string_view kTypeName = "PopupRevive";
    std::string_view TypeName() const override { return kTypeName; }

    void Start() override;
    void Show() override;
    void Hide() override;

    void Close();     // the "no" button
    void AdsClick();  // the revive button
    void FailToLoad();
    void AdClose(bool isRewarded);
    void UserEarnedReward();
    void Revive();
    void EnableAdsBtn(bool enable);
    void Play(const std::string& clipName, int layer);

    engine::Ref<engine::Button> no;
    engine::Ref<engine::Button> revive;
    engine::Ref<engine::Animator> reviveAnime;
    engine::Ref<engine::Image> text;

private:
    void PlayAnime();
    void ChangeLocalization();
    void ShowAds();
};

}  // namespace sudsy
