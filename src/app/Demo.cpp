/*
 * Builds the demo scene in one pass: load art and fonts, create the camera, lay out the world
 * sprites, then the canvas, and last hand the scene to the motion, audio and ad helpers. DemoScene
 * is the shared state, filled in step by step, so the order of calls in BuildDemo matters: each
 * step reads nodes and assets that an earlier one stored. Small helpers create a node with its
 * component and skip the sprite when the atlas did not load, which lets the rest of the demo
 * appear without art. DemoController joins the button to its label and polls the back key.
 */
#include "app/Demo.h"
#include "app/DemoAds.h"
#include "app/DemoAudio.h"
#include "app/DemoMotion.h"

#include <fmt/format.h>

#include <array>
#include <string>

#include "engine/assets/AssetStore.h"
#include "engine/core/Engine.h"
#include "engine/core/Node.h"
#include "engine/render/AtlasBuilder.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/TextRenderer.h"
#include "engine/text/FontManifest.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

namespace sudsy::app {

namespace {

using namespace engine;

// Takes the colour as 0xRRGGBB and scales each byte to 0..1; alpha is passed apart. For 0xBFE8F7
// red is 0xBF = 191, and 191 / 255 is about 0.75.
constexpr Color Hex(uint32_t rgb, float a = 1) {
    return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
            static_cast<float>(rgb & 0xFF) / 255.0f, a};
}

constexpr Color kSky = Hex(0xBFE8F7);
constexpr Color kInk = Hex(0x3D2C4E);
constexpr Color kWhite = Hex(0xFFFFFF);

// Counts the button's clicks and answers the back key.
class DemoController final : public Component {
public:
    std::string_view TypeName() const override { return "DemoController"; }
    void OnEnable() override {
        // The callback captures this, so OnDisable has to dispose the subscription; otherwise the
        // scheduler would go on calling a disabled component.
        frames_ = Engine::Current().scheduler().EveryFrame([this](int64_t) {
            if (!Engine::Current().input().GetKeyDown(Key::Escape)) return;
            Engine::Current().log().Info("Demo: back");
            Engine::Current().RequestQuit();
        });
    }
    void OnDisable() override { frames_.Dispose(); }
    void Click() {
        ++clicks_;
        if (label) label->SetText(fmt::format("Clicks: {}", clicks_));
        Engine::Current().log().Info(fmt::format("Demo: clicks = {}", clicks_));
    }
    // Set by BuildCanvas once the label's node exists. Click counts and logs even while this is
    // null.
    Text* label = nullptr;

private:
    int clicks_ = 0;
    Disposable frames_;
};

// The name does double duty: it names the node and picks the sprite in the atlas. AddDemoMotion
// later looks up "Cat" and "Hand" by these node names, so a rename here has to be made there and
// in the atlas too.
Node* Sprite(Node* parent, const DemoScene& demo, const char* name, Vec2 at, int order, float scale = 1,
             float rotation = 0) {
    Node* n = Node::Create(name, parent);
    n->SetLocalPosition({at.x, at.y, 0});
    n->SetLocalScale({scale, scale, 1});
    n->SetLocalRotation(rotation);
    auto& r = n->AddComponent<SpriteRenderer>();
    // Without an atlas the node still gets its renderer, so callers can use the component without
    // checking for it.
    if (demo.atlas) r.SetSprite(demo.atlas->GetSprite(name));
    r.SetSortingOrder(order);
    return n;
}

// The default anchors and pivot centre the box in its parent. Anchors of {0, 0} and {1, 1} stretch
// it with the parent instead, and size is then a difference from the parent's size, which is why
// some callers pass zero or negative sizes.
Node* UiBox(Node* parent, const char* name, Vec2 size, Vec2 pos, Vec2 anchorMin = {0.5f, 0.5f},
            Vec2 anchorMax = {0.5f, 0.5f}, Vec2 pivot = {0.5f, 0.5f}) {
    Node* n = Node::Create(name, parent);
    RectTransform& rt = n->AddRect();
    rt.sizeDelta = size;
    rt.anchorMin = anchorMin;
    rt.anchorMax = anchorMax;
    rt.pivot = pivot;
    n->SetLocalPosition({pos.x, pos.y, 0});
    return n;
}

Image& UiImage(Node* n, const DemoScene& demo, const char* sprite, Color color = kWhite) {
    auto& img = n->AddComponent<Image>();
    // A null sprite name is allowed and leaves a plain image that shows just its colour, as the
    // list rows use it.
    if (demo.atlas && sprite) img.SetSprite(demo.atlas->GetSprite(sprite));
    img.SetColor(color);
    return img;
}

Text& UiText(Node* n, std::shared_ptr<Font> font, const std::string& text, int size, Color color,
             TextAnchor anchor = TextAnchor::MiddleCenter) {
    auto& t = n->AddComponent<Text>();
    t.SetFont(std::move(font));
    t.SetText(text);
    t.SetFontSize(size);
    t.SetColor(color);
    t.SetAlignment(anchor);
    return t;
}

void BuildWorld(DemoScene& demo) {
    Node* w = demo.world;
    Sprite(w, demo, "Wall", {0, -1.6f}, 0);
    Sprite(w, demo, "Floor", {0, -1.6f}, 0);
    Sprite(w, demo, "Cat", {0, -3.7f}, 2);
    Sprite(w, demo, "Tub", {0, -6.2f}, 3);
    // Each entry is x, y and scale, so the first bubble stands at (-3.6, -1.6) at 1.1 times its
    // size.
    const std::array<std::array<float, 3>, 6> bubbles{{{-3.6f, -1.6f, 1.1f}, {-2.7f, -1.4f, 0.8f}, {2.5f, -1.5f, 1.2f},
                                                       {3.4f, -1.3f, 0.7f}, {-1.6f, -1.55f, 0.6f}, {1.4f, -1.5f, 0.9f}}};
    for (const auto& b : bubbles) Sprite(w, demo, "Bubble", {b[0], b[1]}, 4, b[2]);
    Sprite(w, demo, "Duck", {3.3f, -1.0f}, 5, 0.9f);
    Node* hand = Sprite(w, demo, "Hand", {-3.9f, -1.3f}, 6, 1, -20);
    // Sprite has just added this renderer, so the lookup cannot come back null.
    hand->GetComponent<SpriteRenderer>()->SetFlipX(true);

    Node* title = Node::Create("Title", w);
    title->SetLocalPosition({0, 4.2f, 0});
    auto& t = title->AddComponent<TextRenderer>();
    t.SetFont(demo.font);
    t.SetText("Sudsy");
    t.SetFontSize(130);
    t.SetColor(kInk);
    // The world's orders run from 0 for the wall and floor to 7 here; the particles in
    // AddDemoMotion take 8. A new sprite has to find its place in that sequence.
    t.SetSortingOrder(7);
}

void BuildCanvas(DemoScene& demo, const std::shared_ptr<Font>& chinese, DemoController& controller) {
    Node* c = demo.canvas;
    // The four languages the game speaks, each in the game's own font for it.
    Node* panel = UiBox(c, "Languages", {960, 420}, {0, -40}, {0.5f, 1}, {0.5f, 1}, {0.5f, 1});
    UiImage(panel, demo, "Panel");
    // The flag picks the Chinese font. The Japanese line leaves it false and uses the same font as
    // the English one.
    const std::array<std::pair<const char*, bool>, 4> lines{{{"Bath time for the cat!", false},
                                                             {"貓咪洗澡時間到了！", true},
                                                             {"猫咪洗澡时间到了！", true},
                                                             {"ねこのおふろの時間だよ！", false}}};
    for (size_t i = 0; i < lines.size(); ++i) {
        // Lines hang from the panel's top edge, 88 apart. The last one, i = 3, starts at -40 - 264
        // = -304 and is 90 high, so it ends at -394, within the panel's 420.
        Node* line = UiBox(panel, fmt::format("Line{}", i).c_str(), {880, 90}, {0, -40 - 88.0f * i}, {0.5f, 1},
                           {0.5f, 1}, {0.5f, 1});
        UiText(line, lines[i].second ? chinese : demo.font, lines[i].first, 58, kInk);
    }

    Node* button = UiBox(c, "Button", {480, 150}, {0, 260});
    UiImage(button, demo, "ButtonGreen");
    auto& b = button->AddComponent<Button>();
    Node* label = UiBox(button, "Label", {0, -20}, {0, 5}, {0, 0}, {1, 1});
    controller.label = &UiText(label, demo.font, "Clicks: 0", 64, kWhite);
    // The handler keeps a plain reference, so the controller must live as long as the button can
    // be clicked. It sits on the canvas node, the button's parent.
    b.onClick.Add([&controller] { controller.Click(); });
    demo.button = button;

    Node* sliderNode = UiBox(c, "Slider", {520, 60}, {-120, 100});
    UiImage(sliderNode, demo, "SliderTrack");
    Node* area = UiBox(sliderNode, "Fill Area", {0, 0}, {}, {0, 0}, {1, 1});
    Node* fill = UiBox(area, "Fill", {0, 0}, {}, {0, 0}, {1, 1});
    UiImage(fill, demo, "SliderFill");
    Node* knob = UiBox(area, "Handle", {90, 90}, {}, {0, 0.5f}, {0, 0.5f});
    UiImage(knob, demo, "Knob");
    auto& slider = sliderNode->AddComponent<Slider>();
    slider.SetFillRect(fill);
    slider.SetHandleRect(knob);
    // The listener is added further down and this call does not notify, so the text "Soap 50%" is
    // written by hand. A different start value needs both changed.
    slider.SetValueWithoutNotify(0.5f);
    Node* soap = UiBox(sliderNode, "Value", {230, 60}, {30, 0}, {1, 0.5f}, {1, 0.5f}, {0, 0.5f});
    auto* soapText = &UiText(soap, demo.font, "Soap 50%", 44, kInk, TextAnchor::MiddleLeft);
    // Adding 0.5 before the cast rounds to the nearest percent: 0.456 gives 45.6 + 0.5 = 46.1,
    // shown as 46.
    slider.onValueChanged.Add([soapText](float v) { soapText->SetText(fmt::format("Soap {}%", static_cast<int>(v * 100 + 0.5f))); });

    Node* view = UiBox(c, "Scroll View", {900, 340}, {0, 30}, {0.5f, 0}, {0.5f, 0}, {0.5f, 0});
    UiImage(view, demo, "Panel");
    // The list shows inside the panel's border.
    Node* viewport = UiBox(view, "Viewport", {-44, -44}, {}, {0, 0}, {1, 1});
    viewport->AddComponent<RectMask>();
    // The height is 12 rows of 96, or 1152. The 12 is repeated in the loop below and must match
    // the number of names in the array.
    Node* content = UiBox(viewport, "Content", {0, 12 * 96.0f}, {}, {0, 1}, {1, 1}, {0.5f, 1});
    const char* cats[] = {"Tabby", "Mochi", "Tofu", "Pudding", "Sesame", "Biscuit",
                          "Miso", "Latte", "Peanut", "Maple", "Noodle", "Cocoa"};
    for (int i = 0; i < 12; ++i) {
        // Rows are 88 high in steps of 96, which leaves a gap of 8 between them and 4 at either
        // end: the last row starts at -4 - 1056 = -1060 and ends at -1148 of 1152.
        Node* row = UiBox(content, cats[i], {0, 88}, {0, -4 - 96.0f * i}, {0, 1}, {1, 1}, {0.5f, 1});
        UiImage(row, demo, nullptr, i % 2 ? Hex(0xFFE3C2) : Hex(0xCDEFFB));
        Node* name = UiBox(row, "Name", {-60, 0}, {}, {0, 0}, {1, 1});
        UiText(name, demo.font, fmt::format("{:>2}. {}", i + 1, cats[i]), 48, kInk, TextAnchor::MiddleLeft);
    }
    auto& scroll = view->AddComponent<ScrollRect>();
    scroll.SetContent(content);
    scroll.SetViewport(viewport);
    scroll.SetMovementType(ScrollRect::MovementType::Elastic);
}

}  // namespace

DemoScene BuildDemo(Engine& engine, const std::filesystem::path& contentRoot) {
    DemoScene demo;
    auto& renderer = engine.Service<Renderer>();
    engine.Service<EventSystem>();
    const float scale = renderer.RasterScale();
    try {
        // A failed load throws and leaves demo.atlas null, the case the sprite helpers test for.
        demo.atlas = LoadSpriteAtlasFile(contentRoot / "Assets/AddressableAssets/Demo/Demo.spriteatlas", scale);
    } catch (const std::exception& e) {
        engine.log().Error(fmt::format("Demo: no demo art: {}", e.what()));
    }
    std::shared_ptr<Font> chinese;
    try {
        const auto manifestFile = contentRoot / "Fonts/Fonts.locations.json";
        std::string text;
        // Read in binary, in chunks, until fread returns 0. If the file does not open, the text
        // stays empty and goes to the parser as it is.
        if (std::FILE* f = std::fopen(manifestFile.string().c_str(), "rb")) {
            char buf[4096];
            size_t n;
            while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
            std::fclose(f);
        }
        const FontManifest manifest = ParseFontManifest(text, manifestFile.string());
        demo.font = LoadManifestFont(manifest, "mini-wakuwaku", manifestFile.string());
        // Loaded second, so a failure of the first font skips this one as well and both fall back
        // below; a failure here alone keeps the game font already in demo.font.
        chinese = LoadManifestFont(manifest, "FZHei", manifestFile.string());
    } catch (const std::exception& e) {
        engine.log().Error(fmt::format("Demo: no game fonts: {}", e.what()));
    }
    // The order counts: demo.font is settled first because the Chinese font falls back to it.
    if (!demo.font) demo.font = DefaultFont();
    if (!chinese) chinese = demo.font;

    Node* cameraNode = Node::Create("Main Camera");
    cameraNode->SetLocalPosition({0, 0, -10});
    auto& camera = cameraNode->AddComponent<Camera>();
    camera.SetOrthographicSize(9.6f);
    camera.SetBackgroundColor(kSky);

    demo.world = Node::Create("World");
    BuildWorld(demo);

    demo.canvas = Node::Create("Canvas");
    demo.canvas->AddComponent<Canvas>();
    demo.canvas->AddComponent<CanvasScaler>().SetReferenceResolution({1080, 1920});
    auto& controller = demo.canvas->AddComponent<DemoController>();
    BuildCanvas(demo, chinese, controller);
    // This has to run before AddDemoAudio, which looks for the cat at "CatRig/Cat" with its
    // DemoCat component, and both are made here. The scene is still a local variable at this
    // point, so callbacks set up by these helpers must capture nodes or shared pointers, not the
    // scene itself.
    AddDemoMotion(demo, contentRoot);
    AddDemoAudio(demo, contentRoot);
    AddDemoAds(demo.canvas);
    engine.log().Info("Demo: ready");
    return demo;
}

}  // namespace sudsy::app
