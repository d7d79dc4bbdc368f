#pragma once
// The play screen's readout: the running score and a bar that fills as the cat loses blood.
#include <cstdint>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/play/Scoring.h"

namespace engine {
class Canvas;
class Text;
class Slider;
}  // namespace engine

namespace sudsy {

class CanvasPlay final : public engine::Component, public Scoring::iScoreObserver {
public:
    static constexpr std::string_view kTypeName = "CanvasPlay";
    std::string_view TypeName() const override { return kTypeName; }

    void Start() override;
    void OnDestroy() override;
    void Show(bool enabled);
    void NotifiedScore(int32_t score) override;
    void NotifiedBlood(int32_t blood) override;

    // Set in the scene.
    engine::Ref<engine::Canvas> canvas;
    engine::Ref<engine::Text> scoreText;
    engine::Ref<engine::Slider> catBar;
    engine::Ref<engine::Text> bloodText;
};

}  // namespace sudsy
