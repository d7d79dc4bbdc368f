#pragma once
// The bath behind the play: the background picture, the table with the tub, the human's node
// and the tub's animations. Hands the cat and the human to the stage manager at start-up.
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/task/Task.h"
#include "game/ui/IDpiObserver.h"

namespace engine {
class Animator;
class Image;
class Node;
class SpriteRenderer;
}  // namespace engine

namespace sudsy {

class Cat;
class Human;
class StageManager;

class Background final : public engine::Component, public IDpiObserver {
public:
    static constexpr std::string_view kTypeName = "Background";
    std::string_view TypeName() const override { return kTypeName; }

    // Gives the cat and the human to the stage manager.
    void Initialize(StageManager& stage);
    void Initialize();  // the game root's stage manager
    engine::Task<void> SetBackground(std::string objName, bool active);
    void SetMain(bool active);
    void PlayTubAnime();
    void RecoverTubAnime();
    void StopPlayTubAnime();
    void PlayTapAnime();
    void SetTapAnimeLayerWeight(int layer, float weight);
    void UpdateDPI(sDpiValue dpiValue) override;

    engine::Animator* Tub() const { return tub.Get(); }
    Cat* GetCat() const { return cat.Get(); }
    Human* GetHuman() const { return human.Get(); }

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // ---- set in the template ----
    engine::Ref<engine::Image> background;
    engine::Ref<engine::SpriteRenderer> table;
    engine::Ref<engine::Node> humanNode;
    engine::Ref<Cat> cat;
    engine::Ref<Human> human;
    engine::Ref<engine::Animator> tub;

private:
    engine::Ref<engine::SpriteRenderer> tubSprite;
    bool dpiRegistered_ = false;
};

}  // namespace sudsy
