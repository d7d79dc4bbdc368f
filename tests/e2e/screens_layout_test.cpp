// Every screen shape and language: on the main screen and the options, collection, rate and quit
// popups, every text fits its box (as the text renderer lays it out) and every button lies
// inside the safe area.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "app/FrameServices.h"
#include "app/GameRun.h"
#include "e2e/RunSudsy.h"
#include "engine/assets/AssetStore.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/device/Device.h"
#include "engine/platform/HeadlessPlatform.h"
#include "engine/text/TextRaster.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/Text.h"
#include "game/core/GameSystem.h"
#include "game/data/PlayerDataSystem.h"
#include "game/stage/StageManager.h"
#include "game/ui/UIStation.h"
#include "support/GameInProcess.h"

using namespace sudsy;

namespace {

struct Shape {
    const char* lang;
    int width, height;
};

class LayoutRun : public testsupport::GameInProcess {
public:
    LayoutRun(const std::filesystem::path& data, const Shape& shape)
        : GameInProcess({.data = data,
                         .seed = 5,
                         .locale = shape.lang,
                         .screen = {static_cast<float>(shape.width), static_cast<float>(shape.height)},
                         .prepare = {}}) {}
    void Back() { Key(engine::Key::Escape); }
};

engine::TextAlign AlignOf(engine::TextAnchor a) {
    switch (a) {
        case engine::TextAnchor::UpperLeft: case engine::TextAnchor::MiddleLeft: case engine::TextAnchor::LowerLeft:
            return engine::TextAlign::Left;
        case engine::TextAnchor::UpperRight: case engine::TextAnchor::MiddleRight: case engine::TextAnchor::LowerRight:
            return engine::TextAlign::Right;
        default:
            return engine::TextAlign::Center;
    }
}

struct Clip {
    float x0 = -1e9f, y0 = -1e9f, x1 = 1e9f, y1 = 1e9f;
};

// Visits the active nodes with the clip of the masks above them (a scrolled-off tile is not
// on the screen, only its part inside the list's view is).
void Visit(engine::Node& node, engine::Vec2 screen, Clip clip, const std::function<void(engine::Node&, const Clip&)>& f) {
    if (!node.ActiveInHierarchy()) return;
    f(node, clip);
    if (auto* mask = node.GetComponent<engine::RectMask>(); mask && mask->IsActiveAndEnabled()) {
        engine::UiPlacement p;
        if (engine::ComputePlacement(node, screen, p)) {
            Clip own;
            engine::ScreenBounds(p, own.x0, own.y0, own.x1, own.y1);
            clip = {std::max(clip.x0, own.x0), std::max(clip.y0, own.y0), std::min(clip.x1, own.x1), std::min(clip.y1, own.y1)};
        }
    }
    for (size_t i = 0; i < node.ChildCount(); ++i) Visit(*node.Child(i), screen, clip, f);
}

// What goes wrong on this screen, one line each; `checked` counts the texts measured.
std::string Check(LayoutRun& run, const std::string& root, const std::string& where, int& checked) {
    std::string faults;
    auto& events = run.E().Service<engine::EventSystem>();
    engine::Node* top = events.FindByPath(root);
    if (!top) return where + ": no " + root + "\n";
    auto& device = run.E().Service<engine::Device>();
    const engine::Vec2 screen = device.ScreenSize();
    const engine::ScreenRect safe = device.SafeArea();
    Visit(*top, screen, Clip{}, [&](engine::Node& n, const Clip& clip) {
        engine::UiPlacement p;
        if (!engine::ComputePlacement(n, screen, p)) return;
        if (auto* text = n.GetComponent<engine::Text>(); text && text->IsActiveAndEnabled() && !text->GetText().empty()) {
            if (!text->GetFont()) {
                faults += where + ": " + n.Name() + " has no font\n";
                return;
            }
            engine::TextStyle style;
            style.pixelSize = text->FontSize();
            style.align = AlignOf(text->Alignment());
            style.wrapWidth = text->Wrap() ? p.rect.Width() : 0;
            style.lineSpacing = text->LineSpacing();
            const engine::RasterText r = engine::RasterizeText(*text->GetFont(), text->GetText(), style);
            ++checked;
            if (r.width > p.rect.Width() + 1 || r.height > p.rect.Height() + 1)
                faults += where + ": '" + text->GetText() + "' in " + n.Name() + " needs " + std::to_string(r.width) + "x" +
                          std::to_string(r.height) + ", box " + std::to_string(static_cast<int>(p.rect.Width())) + "x" +
                          std::to_string(static_cast<int>(p.rect.Height())) + "\n";
        }
        if (auto* button = n.GetComponent<engine::Button>(); button && button->IsActiveAndEnabled()) {
            float x0, y0, x1, y1;
            engine::ScreenBounds(p, x0, y0, x1, y1);
            x0 = std::max(x0, clip.x0), y0 = std::max(y0, clip.y0), x1 = std::min(x1, clip.x1), y1 = std::min(y1, clip.y1);
            if (x1 <= x0 || y1 <= y0) return;  // wholly clipped away
            if (x0 < safe.x - 1 || y0 < safe.y - 1 || x1 > safe.x + safe.width + 1 || y1 > safe.y + safe.height + 1)
                faults += where + ": button " + n.Name() + " at " + std::to_string(int(x0)) + "," + std::to_string(int(y0)) +
                          "-" + std::to_string(int(x1)) + "," + std::to_string(int(y1)) + " leaves the safe area\n";
        }
    });
    return faults;
}

class ScreenShapes : public ::testing::TestWithParam<Shape> {};

TEST_P(ScreenShapes, TextsFitAndButtonsStayOnScreen) {
    const Shape shape = GetParam();
    e2e::TempDir dir(std::string("layout_") + shape.lang + "_" + std::to_string(shape.height));
    LayoutRun run(dir.path / "data", shape);
    ASSERT_TRUE(run.Until([] { return GameSystem::HasInstance() && GameSystem::StageMgr().StateNow() == eStageState::MainUI; }, 900));
    run.Frames(40);
    int checked = 0;
    std::string faults = Check(run, "CanvasMain/Middle", "main", checked);
    faults += Check(run, "CanvasMain/Bottom", "main", checked);

    struct Popup {
        const char* open;  // a button path, or "" for the back key, or "rate"
        eUI kind;
        const char* root;
        const char* close;
    };
    const Popup popups[] = {
        {"CanvasMain/Bottom/Option", eUI::Option, "UI/UIStation/PopupOption", "UI/UIStation/PopupOption/Panel/Close"},
        {"CanvasMain/Bottom/Item", eUI::Item, "UI/UIStation/PopupItem", "UI/UIStation/PopupItem/Panel/Close"},
        {"rate", eUI::Rate, "UI/UIStation/PopupRate", "UI/UIStation/PopupRate/Group/Later"},
        {"", eUI::Quit, "UI/UIStation/PopupQuit", "UI/UIStation/PopupQuit/QuitGroup/Stay"},
    };
    // Every cat held, so the collection shows every tile's name and how it was earned.
    for (const char* id : {"Cat01", "Cat02", "Cat03", "Cat04", "Cat05", "Cat06"}) PlayerDataSystem::Instance().AddCat(id, true);
    for (const Popup& p : popups) {
        const std::string open = p.open;
        if (open.empty()) run.Back();
        else if (open == "rate") UIStation::ShowKind(eUI::Rate);
        else ASSERT_TRUE(run.Click(open)) << open;
        ASSERT_TRUE(run.Until([&] { return UIStation::IsOpen(p.kind); }, 300)) << EnumName(p.kind);
        run.Frames(45);  // fully popped open
        faults += Check(run, p.root, std::string(EnumName(p.kind)), checked);
        ASSERT_TRUE(run.Click(p.close)) << p.close;
        ASSERT_TRUE(run.Until([&] { return !UIStation::IsOpen(p.kind); }, 60)) << EnumName(p.kind);
    }
    EXPECT_GE(checked, 27) << "texts measured";
    EXPECT_EQ(faults, "") << shape.lang << " " << shape.width << "x" << shape.height;
}

std::vector<Shape> AllShapes() {
    std::vector<Shape> out;
    for (const char* lang : {"en", "ja", "zh-TW", "zh-CN"})
        for (auto [w, h] : {std::pair{1080, 1920}, {1200, 1920}, {1536, 2048}, {1080, 2160}, {1080, 2280}, {1080, 2400}, {1080, 2520}})
            out.push_back({lang, w, h});
    return out;
}

INSTANTIATE_TEST_SUITE_P(All, ScreenShapes, ::testing::ValuesIn(AllShapes()), [](const auto& info) {
    std::string name = std::string(info.param.lang) + "_" + std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
    for (char& c : name)
        if (c == '-') c = '_';
    return name;
});

}  // namespace
