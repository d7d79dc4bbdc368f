// The demo screen drawn headless and checked by content: art where it belongs, every text
// drawn without missing glyphs, the button counting clicks, the back key quitting.
#include "support/TempFolder.h"
#include <gtest/gtest.h>

#include <filesystem>

#include "app/Demo.h"
#include "engine/core/Node.h"
#include "engine/device/Device.h"
#include "engine/platform/HeadlessPlatform.h"
#include "engine/render/Renderer.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "support/EngineFixture.h"
#include "support/RenderFixture.h"

namespace {

using namespace engine;
using rendertest::Pixel;

class DemoScreen : public testsupport::EngineTest {
protected:
    DemoScreen() {
        folder_ = testsupport::ProcessTempFolder("render_demo");
        std::filesystem::create_directories(folder_);
        E().Service<Device>().SetDataFolder(folder_);
        demo_ = sudsy::app::BuildDemo(E(), std::filesystem::path(SUDSY_SOURCE_DIR) / "content");
    }
    ~DemoScreen() override { std::filesystem::remove_all(folder_); }
    rendertest::Frame Shot(const char* name) {
        E().Service<Renderer>().RequestScreenshot(name);
        Frames(1);
        return rendertest::LoadPng(folder_ / name);
    }
    std::filesystem::path folder_;
    sudsy::app::DemoScene demo_;
};

TEST_F(DemoScreen, ShowsTheArtTheTextsAndTheWidgets) {
    EXPECT_EQ(E().log().ErrorCount(), 0);
    const auto f = Shot("demo.png");
    ASSERT_EQ(f.width, 1080);
    ASSERT_EQ(f.height, 1920);
    // The cat's orange fur above the tub's rim, the tub's white, the floor's sand colour.
    EXPECT_GT(f.Count(400, 960, 680, 1130, {0xF6, 0xA0, 0x4D}, 12), 5000);
    EXPECT_GT(f.Count(200, 1250, 880, 1450, {0xFF, 0xFF, 0xFF}, 40), 5000);
    EXPECT_GT(f.Count(0, 1600, 1080, 1920, {0xF3, 0xD9, 0xB1}, 10) + f.Count(0, 1600, 1080, 1920, {0xEA, 0xC9, 0x94}, 10), 20000);
    // The green button in the middle.
    EXPECT_GT(f.Count(320, 630, 760, 770, {0x6C, 0xCB, 0x8B}, 10), 20000);
    // Each language line: ink on the panel's cream.
    for (int i = 0; i < 4; ++i) {
        const int y0 = 40 + 40 + 88 * i;
        EXPECT_GT(f.Count(100, y0, 980, y0 + 88, {0x3D, 0x2C, 0x4E}, 60), 800) << "line " << i;
    }
    std::vector<Text*> texts;
    demo_.canvas->GetComponentsInChildren<Text>(texts);
    ASSERT_GE(texts.size(), 6u);
    for (Text* t : texts) {
        if (!t->GetNode().ActiveInHierarchy()) continue;
        EXPECT_EQ(t->LastRaster().missingGlyphs, 0) << t->GetText();
    }
}

TEST_F(DemoScreen, ButtonCountsClicksOnScreenAndInTheLog) {
    auto& events = E().Service<EventSystem>();
    const auto before = Shot("before.png");
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(events.ClickNode("Canvas/Button"));
    EXPECT_TRUE(Log().Contains(LogLevel::Info, "Demo: clicks = 3"));
    auto* label = demo_.button->Find("Label")->GetComponent<Text>();
    EXPECT_EQ(label->GetText(), "Clicks: 3");
    const auto after = Shot("after.png");
    int changed = 0;
    for (int y = 630; y < 770; ++y)
        for (int x = 320; x < 760; ++x) changed += before.At(x, y) != after.At(x, y);
    EXPECT_GT(changed, 100) << "the label shows the new count";
}

TEST_F(DemoScreen, TheListScrollsUnderTheWheelInsideItsPanel) {
    Node* first = demo_.canvas->Find("Scroll View/Viewport/Content/Tabby");
    ASSERT_TRUE(first);
    Vec2 before, after;
    auto& events = E().Service<EventSystem>();
    ASSERT_TRUE(events.NodeScreenCenter(*first, before));
    events.Scroll({540, 1720}, -2);  // towards the user: further down the list
    Frames(30);                       // the elastic list settles
    ASSERT_TRUE(events.NodeScreenCenter(*first, after));
    EXPECT_LT(after.y, before.y - 50) << "rows moved up";
    const auto f = Shot("scrolled.png");
    // Rows never show outside the panel: the wall's blue stays above it.
    EXPECT_EQ(f.Count(100, 1480, 980, 1540, {0xCD, 0xEF, 0xFB}, 4), 0);
}

TEST_F(DemoScreen, BackKeyQuits) {
    auto& platform = static_cast<HeadlessPlatform&>(E().platform());
    platform.Inject({PlatformEvent::Type::KeyDown, {}, 0, Key::Escape});
    Frames(1);
    EXPECT_TRUE(Log().Contains(LogLevel::Info, "Demo: back"));
    EXPECT_TRUE(E().QuitRequested());
}

}  // namespace
