#pragma once
// Components that put a localised text on screen once, on their first frame, with the font of
// the player's language: TextLocalization (the default font, group Font), TMProUILocaliztion
// and TMProLocaliztion (FontName or the default text-renderer font, group TMFont; the scene
// kind leaves a renderer that already has a font alone), and TextAppVersion (the station's
// version label).
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/task/Task.h"
#include "game/data/eLanguage.h"

namespace engine {
class Text;
class TextRenderer;
}  // namespace engine

namespace sudsy {

class TextLocalization final : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "TextLocalization";
    std::string_view TypeName() const override { return kTypeName; }
    void Start() override;

    std::string LocalizationID;
    eLanguage Language = eLanguage::EN;

private:
    engine::Task<void> Apply();
};

class TMProUILocaliztion final : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "TMProUILocaliztion";
    std::string_view TypeName() const override { return kTypeName; }
    void Awake() override;
    void Start() override;

    engine::Ref<engine::Text> textRenderer;
    std::string LocalizationID;
    eLanguage Language = eLanguage::EN;
    std::string FontName;

private:
    engine::Task<void> Apply();
};

class TMProLocaliztion final : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "TMProLocaliztion";
    std::string_view TypeName() const override { return kTypeName; }
    void Awake() override;
    void Start() override;

    engine::Ref<engine::TextRenderer> textRenderer;
    std::string LocalizationID;
    eLanguage Language = eLanguage::EN;
    std::string FontName;

private:
    engine::Task<void> Apply();
};

class TextAppVersion final : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "TextAppVersion";
    std::string_view TypeName() const override { return kTypeName; }
    void Start() override;

    std::string AppVersion;
};

}  // namespace sudsy
