#pragma once
// The demo's sound: the play music looping quietly, a splash and a meow when the hand's strike
// touches the cat, and ButtonYes on every click of the button.
#include <filesystem>

namespace sudsy::app {

struct DemoScene;

// Clips come straight from the content root's synthesised files (they exist in the build's
// content tree, not in the source folder); a missing one is a warning and its sound left out.
void AddDemoAudio(DemoScene& demo, const std::filesystem::path& contentRoot);

}  // namespace sudsy::app
