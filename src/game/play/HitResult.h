#pragma once
// A floating label "Successful!!" or "Missing!!" that rises and returns itself to the pool.
// Every label tweens under the id "HitResult", so stopping one stops all.
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/task/Task.h"

namespace engine {
class Node;
class TextRenderer;
}  // namespace engine

namespace sudsy {

class HitResult final : public engine::Component {
public:
    static constexpr std::string_view kTypeName = "HitResult";
    std::string_view TypeName() const override { return kTypeName; }
    HitResult();

    void Show(bool isTap, bool isTrigger);
    engine::Task<void> SetText(bool isTap, bool isTrigger);
    void StopAnime();
    void ContinuePlayAnime();
    void RecoverTape();
    // "{0}!!" with the word in place of {0}.
    static std::string Words(bool isTap, bool isTrigger);

    void Awake() override;
    void Start() override;

    // Set in the template.
    engine::Ref<engine::TextRenderer> hitText;

private:
    engine::Ref<engine::Node> thisTrans;
    std::string thisName;
};

}  // namespace sudsy
