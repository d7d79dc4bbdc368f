#pragma once
// The demo's motion: the cat breathes under its animator controller and jumps when clicked, with
// a burst of bubbles; the hand swings at the cat by tween every few seconds, and while its trigger
// touches the cat the cat glows (a second animation layer) and "Demo: splash" is logged.
#include <filesystem>

#include "engine/core/Component.h"
#include "engine/core/Event.h"

namespace sudsy::app {

struct DemoScene;

// On the demo's cat (its node "World/CatRig/Cat"): what the cat does when clicked or struck.
class DemoCat final : public engine::Component {
public:
    std::string_view TypeName() const override { return "DemoCat"; }
    void OnPointerClick(const engine::PointerEventData&) override;
    void OnTriggerEnter2D(engine::Collider2D& other) override;
    void OnTriggerExit2D(engine::Collider2D& other) override;

    // Raised when the hand's trigger begins to touch the cat (the sound hangs on it).
    engine::Event<> splash;
};

// Adds the motion to a built demo; the controller comes from "<contentRoot>/Assets/AddressableAssets/Animation/Demo".
// What is missing is logged and left out.
void AddDemoMotion(DemoScene& demo, const std::filesystem::path& contentRoot);

}  // namespace sudsy::app
