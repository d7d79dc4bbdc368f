// Every screen shape and language: on the main screen, every popup and the play screen, every
// text fits its box (as the text renderer lays it out) with no missing glyph, every button lies
// inside the safe area, nothing readable sits under the top banner ad or under a list that is
// not its own, and the play screen's texts stay on their backing.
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
#include "engine/services/AdNetwork.h"
#include "engine/text/TextRaster.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/Text.h"
#include "game/core/GameSystem.h"
#include "game/data/PlayerDataSystem.h"
#include "game/stage/StageManager.h"
#include "game/ui/DpiSystem.h"
#include "game/ui/ElementItem.h"
#include "game/ui/PopupItem.h"
#include "game/ui/UIStation.h"
#include "support/GameInProcess.h"

using namespace sudsy;

namespace {

// One test parameter: the locale the game starts in and the screen size in pixels.
struct Shape {
    const char* lang;
    int width, height;
};

// The game run inside the test process with a fixed seed, so that a fault seen on one shape comes
// back on the next run. It adds the two kinds of input the tests below need besides clicking a
// named node.
class LayoutRun : public testsupport::GameInProcess {
public:
    LayoutRun(const std::filesystem::path& data, const Shape& shape)
        : GameInProcess({.data = data,
                         .seed = 5,
                         .locale = shape.lang,
                         .screen = {static_cast<float>(shape.width), static_cast<float>(shape.height)},
                         .prepare = [](engine::Engine& e) {
                             // The test ads, as a development build has them, so the top banner
                             // takes its room; the shipped screen layouts, as the game starts.
                             const auto& content = testsupport::kBuiltContent;
                             engine::AdNetworkOf(e).ConfigureFromFiles(engine::AdsMode::Test, content / "Settings" / "Ads.json", {});
                             DpiSystem::LoadLayout(content / "Settings" / "Layout.json");
                         }}) {}
    void Back() { Key(engine::Key::Escape); }
    // Taps a point of the screen instead of a node, for places such as a backdrop beside a panel.
    // A frame runs between press and release so that the game sees the finger down before it goes
    // up.
    void PressAt(engine::Vec2 at) {
        auto& events = engine_.Service<engine::EventSystem>();
        events.Press(at);
        engine_.RunFrame();
        events.Release(at);
        engine_.RunFrame();
    }
};

// Keeps only the horizontal part of an anchor. The middle column falls to the default, and the
// vertical part is worked out in InkBox.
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

// A box in screen pixels. The default limits of a thousand million either way stand for no clip;
// Check recognises that state by x0 being below -1e8, so these values and that test belong
// together.
struct Clip {
    float x0 = -1e9f, y0 = -1e9f, x1 = 1e9f, y1 = 1e9f;
    // Boxes count as meeting only when they overlap by more than a pixel both ways, which forgives
    // rounding: 0 to 10 and 9 to 20 do not meet, 0 to 10 and 8 to 20 do. An empty box at the
    // origin meets nothing that starts at 0 or beyond, and that is how a missing banner is
    // expressed.
    bool Meets(const Clip& o) const { return x0 < o.x1 - 1 && o.x0 < x1 - 1 && y0 < o.y1 - 1 && o.y0 < y1 - 1; }
};

// Writes a box as "x0,y0-x1,y1" with the fractions cut off, for the fault lines.
std::string Box(const Clip& c) {
    return std::to_string(int(c.x0)) + "," + std::to_string(int(c.y0)) + "-" + std::to_string(int(c.x1)) + "," +
           std::to_string(int(c.y1));
}

Clip ScreenBox(const engine::UiPlacement& p) {
    Clip c;
    engine::ScreenBounds(p, c.x0, c.y0, c.x1, c.y1);
    return c;
}

// Where the laid-out text's ink box sits on screen inside its node's box.
Clip InkBox(const engine::UiPlacement& p, const engine::RasterText& r, engine::TextAnchor a) {
    const Clip box = ScreenBox(p);
    // The raster is measured in the layout's own units, so it is scaled by how much wider the box
    // is on screen: a rect 200 wide that covers 400 pixels gives 2, and ink 100 wide becomes 200.
    // A rect without width uses 1 to avoid dividing by zero.
    const float scale = p.rect.Width() > 0 ? (box.x1 - box.x0) / p.rect.Width() : 1;
    const float w = static_cast<float>(r.width) * scale, h = static_cast<float>(r.height) * scale;
    Clip ink;
    // For a box from 100 to 300 and ink 120 wide, the left edge is 100 when aligned left, 180 when
    // aligned right and 140 when centred.
    switch (AlignOf(a)) {
        case engine::TextAlign::Left: ink.x0 = box.x0; break;
        case engine::TextAlign::Right: ink.x0 = box.x1 - w; break;
        default: ink.x0 = (box.x0 + box.x1 - w) / 2;
    }
    // Relies on TextAnchor numbering its values row by row, three to a row from 0: 4 divided by 3
    // is 1, the middle row, and 7 gives 2, the lower one. Reordering that enum would silently move
    // the ink.
    const int row = static_cast<int>(a) / 3;  // upper, middle, lower
    // Screen y grows downwards, so the upper row starts at y0. In the middle row a box from 100 to
    // 200 with ink 40 high puts the top at 130.
    ink.y0 = row == 0 ? box.y0 : row == 2 ? box.y1 - h : (box.y0 + box.y1 - h) / 2;
    ink.x1 = ink.x0 + w;
    ink.y1 = ink.y0 + h;
    return ink;
}

// The top banner's box on screen, when it shows.
Clip BannerBox(LayoutRun& run) {
    engine::Node* strip = run.E().Service<engine::EventSystem>().FindByPath(std::string(engine::AdNetwork::kBannerRoot) + "/Strip");
    engine::UiPlacement p;
    // A banner that is absent, hidden or without a placement gives the empty box, so callers can
    // test against it without asking first whether there is one.
    if (!strip || !strip->ActiveInHierarchy() || !engine::ComputePlacement(*strip, run.E().Service<engine::Device>().ScreenSize(), p))
        return {0, 0, 0, 0};
    return ScreenBox(p);
}

// Visits the active nodes with the clip of the masks above them (a scrolled-off tile is not
// on the screen, only its part inside the list's view is).
void Visit(engine::Node& node, engine::Vec2 screen, Clip clip, const std::function<void(engine::Node&, const Clip&)>& f) {
    // An inactive node hides its whole subtree, so nothing below it is visited either.
    if (!node.ActiveInHierarchy()) return;
    // The node is reported before its own mask is applied: a mask cuts what is below it, and the
    // node itself is cut only by those above.
    f(node, clip);
    if (auto* mask = node.GetComponent<engine::RectMask>(); mask && mask->IsActiveAndEnabled()) {
        engine::UiPlacement p;
        if (engine::ComputePlacement(node, screen, p)) {
            Clip own;
            engine::ScreenBounds(p, own.x0, own.y0, own.x1, own.y1);
            // Keeps the overlap of the two boxes: a clip from 0 to 500 and a mask from 100 to 800
            // leave 100 to 500. Where they do not overlap the result has its ends crossed, which
            // the button check treats as wholly hidden. The clip is passed by value, so siblings
            // of this node do not see the change.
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
    // A root that is missing is reported as a fault, since otherwise a renamed node would make the
    // check pass with nothing looked at.
    if (!top) return where + ": no " + root + "\n";
    auto& device = run.E().Service<engine::Device>();
    const engine::Vec2 screen = device.ScreenSize();
    const engine::ScreenRect safe = device.SafeArea();
    // When the banner itself is being checked it gets the empty box, or its own text would be
    // reported as lying under it. The rfind from position 0 asks whether the path begins with the
    // banner's root.
    const Clip banner = root.rfind(engine::AdNetwork::kBannerRoot, 0) == 0 ? Clip{0, 0, 0, 0} : BannerBox(run);
    // The lists (masked views) of this screen, to find what they would cover.
    std::vector<std::pair<engine::Node*, Clip>> lists;
    // A pass of its own, because a text can come before the list that covers it in tree order; the
    // second pass needs the lists complete.
    Visit(*top, screen, Clip{}, [&](engine::Node& n, const Clip&) {
        engine::UiPlacement p;
        if (auto* mask = n.GetComponent<engine::RectMask>(); mask && mask->IsActiveAndEnabled() && engine::ComputePlacement(n, screen, p))
            lists.emplace_back(&n, ScreenBox(p));
    });
    // Reports a box that meets the banner or one of the lists. It is called only for nodes with no
    // mask above them, since the contents of a list overlap the list by nature.
    auto under = [&](engine::Node& n, const Clip& box) {
        if (box.Meets(banner)) faults += where + ": " + n.Name() + " at " + Box(box) + " is under the banner ad\n";
        for (const auto& [list, area] : lists)
            if (box.Meets(area)) faults += where + ": " + n.Name() + " at " + Box(box) + " is under the list " + list->Name() + "\n";
    };
    Visit(*top, screen, Clip{}, [&](engine::Node& n, const Clip& clip) {
        engine::UiPlacement p;
        // Leaves this node only; the walk goes on with its children.
        if (!engine::ComputePlacement(n, screen, p)) return;
        if (auto* text = n.GetComponent<engine::Text>(); text && text->IsActiveAndEnabled() && !text->GetText().empty()) {
            if (!text->GetFont()) {
                faults += where + ": " + n.Name() + " has no font\n";
                return;
            }
            // The style has to repeat what the text component is set to, as the measured size is
            // only as true as these settings. A text that does not wrap passes 0 as its width
            // instead of the box's.
            engine::TextStyle style;
            style.pixelSize = text->FontSize();
            style.align = AlignOf(text->Alignment());
            style.wrapWidth = text->Wrap() ? p.rect.Width() : 0;
            style.lineSpacing = text->LineSpacing();
            const engine::RasterText r = engine::RasterizeText(*text->GetFont(), text->GetText(), style);
            // Counted here, after the checks for an empty text and a missing font, so the total
            // covers only what was really laid out.
            ++checked;
            if (r.missingGlyphs > 0)
                faults += where + ": '" + text->GetText() + "' in " + n.Name() + " has " + std::to_string(r.missingGlyphs) +
                          " character(s) its font cannot draw\n";
            if (clip.x0 < -1e8f) under(n, InkBox(p, r, text->Alignment()));  // (a list's own texts scroll under its edges)
            // Both sides are in layout units, so no scaling is needed. One unit of slack is
            // allowed: in a box 200 wide, ink of 201 passes and ink of 202 is a fault.
            if (r.width > p.rect.Width() + 1 || r.height > p.rect.Height() + 1)
                faults += where + ": '" + text->GetText() + "' in " + n.Name() + " needs " + std::to_string(r.width) + "x" +
                          std::to_string(r.height) + ", box " + std::to_string(static_cast<int>(p.rect.Width())) + "x" +
                          std::to_string(static_cast<int>(p.rect.Height())) + "\n";
        }
        if (auto* button = n.GetComponent<engine::Button>(); button && button->IsActiveAndEnabled()) {
            float x0, y0, x1, y1;
            engine::ScreenBounds(p, x0, y0, x1, y1);
            // Cuts the button to the part that shows, so a tile half scrolled out of its list is
            // judged by its visible half.
            x0 = std::max(x0, clip.x0), y0 = std::max(y0, clip.y0), x1 = std::min(x1, clip.x1), y1 = std::min(y1, clip.y1);
            if (x1 <= x0 || y1 <= y0) return;  // wholly clipped away
            // A button as large as the screen would overlap the banner and every list there is, so
            // it is kept out of that check.
            const bool backdrop = x1 - x0 >= screen.x - 1 && y1 - y0 >= screen.y - 1;  // a tap anywhere closes
            if (clip.x0 < -1e8f && !backdrop) under(n, Clip{x0, y0, x1, y1});
            // The edges may stick out by a pixel, again for rounding.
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
    // HasInstance is asked first because the stage manager is reached through the game system,
    // which is not there in the first frames. The limit is in frames: 900 are 15 seconds.
    ASSERT_TRUE(run.Until([] { return GameSystem::HasInstance() && GameSystem::StageMgr().StateNow() == eStageState::MainUI; }, 900));
    const std::string banner = std::string(engine::AdNetwork::kBannerRoot) + "/Strip";
    // The banner has to exist before the main screen is checked; until it does its box is empty
    // and nothing could be found under it.
    ASSERT_TRUE(run.Until([&] { return run.E().Service<engine::EventSystem>().FindByPath(banner) != nullptr; }, 600)) << "a banner";
    run.Frames(40);
    int checked = 0;
    // The parts of the main canvas are checked by their own roots, and the count of texts runs on
    // through all the calls.
    std::string faults = Check(run, "CanvasMain/Middle", "main", checked);
    faults += Check(run, "CanvasMain/Bottom", "main", checked);
    faults += Check(run, banner, "banner", checked);
    {  // and the banner's words stay on its strip
        auto& events = run.E().Service<engine::EventSystem>();
        const engine::Vec2 screen = run.E().Service<engine::Device>().ScreenSize();
        engine::Node* words = events.FindByPath(banner + "/Text");
        auto* text = words ? words->GetComponent<engine::Text>() : nullptr;
        engine::UiPlacement p;
        ASSERT_TRUE(text && text->GetFont() && engine::ComputePlacement(*words, screen, p));
        engine::TextStyle style;
        style.pixelSize = text->FontSize();
        style.align = AlignOf(text->Alignment());
        style.wrapWidth = p.rect.Width();
        const Clip ink = InkBox(p, engine::RasterizeText(*text->GetFont(), text->GetText(), style), text->Alignment());
        const Clip strip = BannerBox(run);
        // Only the top and bottom are compared here; the width was already given to the layout as
        // the limit for wrapping.
        if (ink.y0 < strip.y0 - 1 || ink.y1 > strip.y1 + 1)
            faults += "banner: its words at " + Box(ink) + " leave the strip " + Box(strip) + "\n";
    }

    // How to open a popup, how to recognise and find it, and which button closes it again.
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
    // The popups are taken one after the other on the same run, so each has to be fully closed
    // before the next is opened; the button for the next one is on the main screen.
    for (const Popup& p : popups) {
        const std::string open = p.open;
        // The back key on the main screen asks whether to quit, which is the way to that popup.
        // Rate has no button in this table and is shown directly.
        if (open.empty()) run.Back();
        else if (open == "rate") UIStation::ShowKind(eUI::Rate);
        else ASSERT_TRUE(run.Click(open)) << open;
        ASSERT_TRUE(run.Until([&] { return UIStation::IsOpen(p.kind); }, 300)) << EnumName(p.kind);
        run.Frames(45);  // fully popped open
        faults += Check(run, p.root, std::string(EnumName(p.kind)), checked);
        if (p.kind == eUI::Item) {  // and a cat's detail over it
            auto* item = dynamic_cast<PopupItem*>(UIStation::Registered(eUI::Item));
            // The cast gives null if another type is registered under this kind, and an empty list
            // has no first tile; both are caught here before the pointers are used.
            ASSERT_TRUE(item && !item->ResultList.empty() && item->ResultList[0]);
            ASSERT_TRUE(run.ClickOn(item->ResultList[0]->openDetail->GetNode()));
            ASSERT_TRUE(run.Until([] { return UIStation::IsOpen(eUI::Detail); }, 300));
            run.Frames(45);
            faults += Check(run, "UI/UIStation/PopupDetail", "Detail", checked);
            // A point 20 pixels in from the lower left corner, outside the centred panel on these
            // shapes.
            run.PressAt({20, run.E().Service<engine::Device>().ScreenSize().y - 20});  // the backdrop beside the panel
            ASSERT_TRUE(run.Until([] { return !UIStation::IsOpen(eUI::Detail); }, 60));
        }
        ASSERT_TRUE(run.Click(p.close)) << p.close;
        ASSERT_TRUE(run.Until([&] { return !UIStation::IsOpen(p.kind); }, 60)) << EnumName(p.kind);
    }
    // A floor on the number of texts, so that an empty fault list cannot come from having measured
    // almost nothing. It needs raising or lowering when texts are added to or taken from these
    // screens.
    EXPECT_GE(checked, 32) << "texts measured";
    EXPECT_EQ(faults, "") << shape.lang << " " << shape.width << "x" << shape.height;
}

// A play from the start button to the result: the tutorial, the play screen, the pause, the
// revive offer and the result.
TEST_P(ScreenShapes, PlayScreensFitToo) {
    const Shape shape = GetParam();
    e2e::TempDir dir(std::string("layout_play_") + shape.lang + "_" + std::to_string(shape.height));
    LayoutRun run(dir.path / "data", shape);
    ASSERT_TRUE(run.Until([] { return GameSystem::HasInstance() && GameSystem::StageMgr().StateNow() == eStageState::MainUI; }, 900));
    run.Frames(40);
    int checked = 0;
    std::string faults;
    // Builds a condition for Until. The inner function copies the state, because it is still in
    // use after the outer call has returned.
    auto stage = [](eStageState s) { return [s] { return GameSystem::StageMgr().StateNow() == s; }; };

    ASSERT_TRUE(run.Click("CanvasMain/Middle/Start"));
    ASSERT_TRUE(run.Until([] { return UIStation::IsOpen(eUI::Tutorial); }, 300));
    run.Frames(120);  // the start animation gone, the close button working
    faults += Check(run, "UI/UIStation/PopupTutorial", "Tutorial", checked);
    // Closing the tutorial is what starts the play, so the stage is waited for only after this
    // click.
    ASSERT_TRUE(run.Click("UI/UIStation/PopupTutorial/Panel/Close"));
    ASSERT_TRUE(run.Until(stage(eStageState::GamePlay), 120));
    run.Frames(30);
    // The play screen is spread over two canvases, the readout in one and the buttons in the
    // other.
    faults += Check(run, "CanvasPlay", "play", checked);
    faults += Check(run, "CanvasMain/Play", "play", checked);
    // The readout's texts stay on their backing, clear of the bar.
    {
        auto& events = run.E().Service<engine::EventSystem>();
        const engine::Vec2 screen = run.E().Service<engine::Device>().ScreenSize();
        engine::Node* backing = events.FindByPath("CanvasPlay/Backing");
        engine::UiPlacement bp;
        ASSERT_TRUE(backing && engine::ComputePlacement(*backing, screen, bp));
        const Clip area = ScreenBox(bp);
        engine::Node* bar = events.FindByPath("CanvasPlay/CatBar");
        // The same placement variable is filled again for the bar; the backing's box was copied
        // out of it on the line before.
        ASSERT_TRUE(bar && engine::ComputePlacement(*bar, screen, bp));
        const Clip barBox = ScreenBox(bp);
        for (const char* name : {"CanvasPlay/ScoreLabel", "CanvasPlay/Score", "CanvasPlay/BloodLabel"}) {
            engine::Node* n = events.FindByPath(name);
            auto* text = n ? n->GetComponent<engine::Text>() : nullptr;
            engine::UiPlacement p;
            ASSERT_TRUE(text && text->GetFont() && engine::ComputePlacement(*n, screen, p)) << name;
            engine::TextStyle style;
            style.pixelSize = text->FontSize();
            style.align = AlignOf(text->Alignment());
            const Clip ink = InkBox(p, engine::RasterizeText(*text->GetFont(), text->GetText(), style), text->Alignment());
            // No slack here, unlike the other checks: the ink has to lie wholly within the
            // backing.
            if (ink.x0 < area.x0 || ink.x1 > area.x1 || ink.y0 < area.y0 || ink.y1 > area.y1)
                faults += std::string("play: ") + name + " at " + Box(ink) + " leaves its backing " + Box(area) + "\n";
            // This one goes through Meets, so ink that overlaps the bar by a single pixel is still
            // let through.
            if (ink.Meets(barBox)) faults += std::string("play: ") + name + " at " + Box(ink) + " touches the bar " + Box(barBox) + "\n";
        }
    }

    ASSERT_TRUE(run.Click("CanvasMain/Play/Pause"));
    ASSERT_TRUE(run.Until([] { return UIStation::IsOpen(eUI::Pause); }, 60));
    run.Frames(45);
    faults += Check(run, "UI/UIStation/PopupPause", "Pause", checked);
    // The play has to be resumed, as game time stands still under the pause and the revive offer
    // would never come.
    ASSERT_TRUE(run.Click("UI/UIStation/PopupPause/Panel/Resume"));
    ASSERT_TRUE(run.Until([] { return !UIStation::IsOpen(eUI::Pause); }, 60));

    // No presses: the hand wins in well under a minute.
    ASSERT_TRUE(run.Until([] { return UIStation::IsOpen(eUI::Revive); }, 60 * 90));
    run.Frames(45);
    faults += Check(run, "UI/UIStation/PopupRevive", "Revive", checked);
    // Turning the revive down ends the play and leads to the result.
    ASSERT_TRUE(run.Click("UI/UIStation/PopupRevive/Panel/No"));
    ASSERT_TRUE(run.Until([] { return UIStation::IsOpen(eUI::Reward); }, 300));
    run.Frames(45);
    faults += Check(run, "UI/UIStation/PopupReward", "Reward", checked);

    // A lower floor than on the main screen, since these screens hold fewer texts.
    EXPECT_GE(checked, 20) << "texts measured";
    EXPECT_EQ(faults, "") << shape.lang << " " << shape.width << "x" << shape.height;
}

// Four languages times ten sizes make 40 shapes. Both tests above run on each, so one more size
// adds eight runs.
std::vector<Shape> AllShapes() {
    std::vector<Shape> out;
    for (const char* lang : {"en", "ja", "zh-TW", "zh-CN"})
        // 1080x2220 and 1440x2960 (18.5:9) and 1668x2388 sit low in their screen classes
        for (auto [w, h] : {std::pair{1080, 1920}, {1200, 1920}, {1536, 2048}, {1668, 2388}, {1080, 2160}, {1080, 2220}, {1440, 2960},
                            {1080, 2280}, {1080, 2400}, {1080, 2520}})
            out.push_back({lang, w, h});
    return out;
}

// Test names may hold only letters, digits and underscores, so the hyphen of a locale is replaced:
// zh-TW at 1080 by 1920 becomes zh_TW_1080x1920.
INSTANTIATE_TEST_SUITE_P(All, ScreenShapes, ::testing::ValuesIn(AllShapes()), [](const auto& info) {
    std::string name = std::string(info.param.lang) + "_" + std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
    for (char& c : name)
        if (c == '-') c = '_';
    return name;
});

}  // namespace
