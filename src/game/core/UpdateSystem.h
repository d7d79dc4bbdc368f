#pragma once
// The one place where the game's own objects get per-frame and per-fixed-step work: registered
// objects are called in registration order while they report themselves active and enabled.
#include <vector>

#include "engine/task/Disposable.h"
#include "game/core/IUpdateMono.h"
#include "game/core/SingletonMono.h"

namespace sudsy {

class UpdateSystem final : public SingletonMono<UpdateSystem> {
public:
    static constexpr std::string_view kTypeName = "UpdateSystem";

    // Appends unless already registered.
    void AddToList(IUpdateMono* updateMono);
    // Removes if registered.
    void RemoveFormList(IUpdateMono* updateMono);
    const std::vector<IUpdateMono*>& UpdateMonos() const { return updateMonos_; }

    // One dispatch pass: an index walk over the live list, so an object registered during the
    // pass is called in it and a removal moves later entries one place forward. No allocation.
    void UpdatePass();
    void FixedPass();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    std::vector<IUpdateMono*> updateMonos_;
    engine::Disposable frameStream_;
    engine::Disposable fixedStream_;
};

}  // namespace sudsy
