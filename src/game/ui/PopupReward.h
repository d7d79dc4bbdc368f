#pragma once
// The result of a play: the score, the cat the score earns (added to the collection), and
// share, play again and close.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Object.h"
#include "game/data/GetNewCatManager.h"
#include "game/play/Scoring.h"
#include "game/ui/GUIBase.h"

namespace engine {
class Button;
class Animator;
class Image;
class Text;
class Node;
}  // namespace engine

namespace sudsy {

class PopupReward final : public GUIBase, public Scoring::iScoreObserver, public GetNewCatManager::iProgressObserver {
public:
    static constexpr std::string_view kTypeName = "PopupReward";
    std::string_view TypeName() const override { return kTypeName; }

    void Start() override;
    void OnDestroy() override;
    void Show() override;
    void Hide() override;

    void Close();
    void Share();
    void PlayAgain();
    void NotifiedScore(int32_t score) override;
    void NotifiedBlood(int32_t) override {}
    void Notified(int64_t) override {}
    // The earned cat by score (none below the first condition); fills the display, then adds it.
    void ChangeCatInfo(int32_t score);
    void RefreshCatInfo(const std::string& catID);
    void ChangeShareState(bool isShare);
    void ChangeLogoAndShow(bool isShow);
    void ShowAds(bool isShow);
    // The id ChangeCatInfo picked last ("" before any).
    const std::string& LastEarnedCat() const { return lastEarned_; }

    engine::Ref<engine::Button> close;
    engine::Ref<engine::Button> share;
    engine::Ref<engine::Button> playagain;
    engine::Ref<engine::Image> Logo;
    engine::Ref<engine::Text> scoreText;
    engine::Ref<engine::Image> cat;
    engine::Ref<engine::Text> catName;
    engine::Ref<engine::Text> catInfo;
    engine::Ref<engine::Animator> lightAnime;
    engine::Ref<engine::Node> newTip;

private:
    void Refresh();
    std::string lastEarned_;
    engine::Task<void> ChangeCatInfoAsync(int32_t score);
    engine::Task<void> RefreshCatInfoAsync(std::string catID);
    bool registered_ = false;
};

}  // namespace sudsy
