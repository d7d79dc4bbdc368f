#pragma once
// The demo screen (sudsy --demo): world sprites from the demo atlas behind a canvas, texts in
// the game's four languages, a button that counts its clicks, a slider and a scrolling list.
// Escape (the back key) logs "Demo: back" and quits. Others add to it through DemoScene.
#include <filesystem>
#include <memory>

namespace engine {
class Engine;
class Node;
class SpriteAtlas;
class Font;
}  // namespace engine

namespace sudsy::app {

struct DemoScene {
    engine::Node* world = nullptr;   // parent of the world sprites (camera at the origin)
    engine::Node* canvas = nullptr;  // the UI canvas
    engine::Node* button = nullptr;  // "Canvas/Button"
    std::shared_ptr<engine::SpriteAtlas> atlas;
    std::shared_ptr<engine::Font> font;
};

// Builds the demo in the active scene from the content root's demo art and font manifest.
// What is missing is logged and left out; the rest still shows.
DemoScene BuildDemo(engine::Engine& engine, const std::filesystem::path& contentRoot);

}  // namespace sudsy::app
