#pragma once
// The rate-us prompt with its row of stars. Rating stores that the player did, so the prompt is
// not offered again.
#include <any>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/task/Disposable.h"
#include "game/ui/GUIBase.h"

namespace engine {
class Animator;
class Button;
class Node;
}  // namespace engine

namespace sudsy {

class PopupRate final : public GUIBase {
public:
    static constexpr std::string_view kTypeName = "PopupRate";
    std::string_view TypeName() const override { return kTypeName; }

    static std::string RATE_URL();
    static void PopShow(const std::vector<std::any>& parameters);

    void Start() override;
    void OnDestroy() override { waitToHide_.Dispose(); }
    void Show() override;
    void Hide() override;
    void RateUs();
    void Close();
    void PlayAnime();

    engine::Ref<engine::Node> RectTransScaleGroup;
    engine::Ref<engine::Button> rate;
    engine::Ref<engine::Button> close;
    engine::Ref<engine::Animator> star;

private:
    // Hides the popup a quarter second later.
    void WaitToHide();
    engine::Disposable waitToHide_;
};

}  // namespace sudsy
