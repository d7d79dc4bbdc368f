#pragma once
// Music and sound switches, the rate-us link and close. The switches show what the stored
// preferences say, and a press is heard at once.
#include <any>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "game/ui/GUIBase.h"

namespace engine {
class Button;
class Image;
class Node;
class Sprite;
}  // namespace engine

namespace sudsy {

class PopupOption final : public GUIBase {
public:
    static constexpr std::string_view kTypeName = "PopupOption";
    std::string_view TypeName() const override { return kTypeName; }

    PopupOption() : SpriteBGM(2), SpriteSound(2) {}

    // The store page of this application.
    static std::string RATE_URL();
    // The line-up's action shape: the arguments are ignored.
    static void PopShow(const std::vector<std::any>& parameters);

    void Start() override;
    void Show() override;
    void Hide() override;

    void SwitchBGMMute(engine::Node* node);
    void SwitchSoundMute(engine::Node* node);
    void RateUs();
    void Close();
    void SetBGMSprite();
    void SetSoundSprite();

    engine::Ref<engine::Node> popupGroup;
    engine::Ref<engine::Image> BGM;
    std::vector<std::shared_ptr<const engine::Sprite>> SpriteBGM;
    engine::Ref<engine::Image> Sound;
    std::vector<std::shared_ptr<const engine::Sprite>> SpriteSound;
    engine::Ref<engine::Button> ButtonRateUs;
    engine::Ref<engine::Button> ButtonClose;
    // The switches' tap areas (buttons on the switch images' nodes).
    engine::Ref<engine::Button> BGMButton;
    engine::Ref<engine::Button> SoundButton;
};

}  // namespace sudsy
