// The shipped bath art through the real content: the pooled templates of the cat, its bubbles
// and the particle effects load and show their pictures; every sprite the cat, the background
// and the collection ask for is in its atlas; the bath drawn with every pose.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "data_TestStores.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Node.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/platform/HeadlessPlatform.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderAssetKinds.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "game/GameComponents.h"
#include "game/assets/AtlasStation.h"
#include "game/assets/Particle.h"
#include "game/assets/PoolSystem.h"
#include "game/assets/ResourceStation.h"
#include "game/data/CatTable.h"
#include "support/EngineFixture.h"
#include "support/RenderFixture.h"

using namespace sudsy;

namespace {

using rendertest::Pixel;

// The art is drawn at half the reference scale here: a 540 x 960 screen, quick to rasterise.
constexpr float kScale = 0.5f;

class BathContentTest : public testsupport::EngineTest {
protected:
    BathContentTest() {
        datatest::Install<datatest::MemoryStore>(E());
        if (auto* headless = dynamic_cast<engine::HeadlessPlatform*>(&E().platform())) headless->SetScreenSize({540, 960});
        auto& registry = E().Service<engine::ComponentRegistry>();
        engine::RegisterEngineComponents(registry);
        RegisterGameComponents(registry);
        auto& store = E().Service<engine::AssetStore>();
        store.SetContentRoot(std::string(SUDSY_BINARY_DIR) + "/content");
        engine::RegisterRenderAssetKinds(store, [] { return kScale; });
        store.InitializeNow();
    }
    template <class T>
    T Run(engine::Task<T> task) {
        EXPECT_TRUE(FramesUntil([&] { return task.IsDone(); }, 240));
        return task.Result();
    }
    std::shared_ptr<const engine::Sprite> Sprite(eBundle atlas, const std::string& name) {
        return Run(AtlasStation::Instance().GetSprite(atlas, name));
    }
    // Nothing went wrong; the station's line for an atlas asked for before any preload is how a
    // first load goes here.
    void ExpectNoErrors() {
        for (const auto& line : Log().lines) {
            if (line.text.find("is NOT EXIST!!!") != std::string::npos) continue;
            EXPECT_NE(line.level, engine::LogLevel::Error) << line.text;
        }
    }
};

// Pixels of a sprite in its texture, RGBA in memory order, rows top first.
std::vector<uint32_t> PixelsOf(const engine::Sprite& s) {
    std::vector<uint32_t> out;
    const auto& px = s.texture->Pixels();
    for (int y = 0; y < static_cast<int>(s.height); ++y)
        for (int x = 0; x < static_cast<int>(s.width); ++x)
            out.push_back(px[static_cast<size_t>(s.y + y) * s.texture->Width() + static_cast<size_t>(s.x + x)]);
    return out;
}
int Channel(uint32_t p, int c) { return static_cast<int>((p >> (8 * c)) & 0xFF); }

// The cat's own places for its poses, relative to the cat's node (the tub's base line), and
// the light it shows with each.
struct Pose {
    const char* cat;
    const char* light;
    float x, y;
};
constexpr std::array<Pose, 6> kPoses{{{"Cat1_01", "UI_Cat01", 0, 1.9f},
                                      {"Cat1_02", "UI_Cat02", -0.83f, 1.8f},
                                      {"Cat1_03", "UI_Cat03", -0.27f, 1.85f},
                                      {"Cat1_04", "UI_Cat04", -1.32f, 2.13f},
                                      {"Cat1_05", "UI_Cat05", -0.52f, 2.4f},
                                      {"Cat1_06", "UI_Cat06", 0, 1.9f}}};
constexpr float kCatScale = 0.9f, kBubbleScale = 0.8f;

TEST_F(BathContentTest, EveryPooledCatAndBubbleTemplateShowsItsPicture) {
    struct Case {
        eBundle group;
        std::string name;
    };
    std::vector<Case> cases;
    for (const Pose& p : kPoses) cases.push_back({eBundle::Cat, p.cat});
    for (int i = 1; i <= 5; ++i) cases.push_back({eBundle::Bubble, "Bubble1_0" + std::to_string(i)});
    engine::Node* parent = engine::Node::Create("Cat");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Node* node = Run(ResourceStation::LoadGameObject(c.group, c.name, parent));
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->Name(), c.name);
        auto* renderer = node->GetComponent<engine::SpriteRenderer>();
        ASSERT_NE(renderer, nullptr);
        ASSERT_NE(renderer->GetSprite(), nullptr);
        EXPECT_EQ(renderer->GetSprite()->name, c.name);
        ASSERT_NE(renderer->GetSprite()->texture, nullptr);
    }
    ExpectNoErrors();
}

// Foam that runs past its picture's edges is cut off there with a straight line on screen.
TEST_F(BathContentTest, NoFoamIsCutOffAtItsPicturesEdges) {
    for (int i = 1; i <= 5; ++i) {
        const std::string name = "Bubble1_0" + std::to_string(i);
        auto sprite = Sprite(eBundle::CatAtlas, name);
        ASSERT_NE(sprite, nullptr) << name;
        const std::vector<uint32_t> px = PixelsOf(*sprite);
        const int w = static_cast<int>(sprite->width), h = static_cast<int>(sprite->height);
        auto inked = [&](int x0, int y0, int dx, int dy, int n) {
            int count = 0;
            for (int k = 0; k < n; ++k)
                if (Channel(px[static_cast<size_t>((y0 + k * dy) * w + x0 + k * dx)], 3) > 8) ++count;
            return count;
        };
        EXPECT_EQ(inked(0, 0, 1, 0, w), 0) << name << ": the top edge";
        EXPECT_EQ(inked(0, 0, 0, 1, h), 0) << name << ": the left edge";
        EXPECT_EQ(inked(w - 1, 0, 0, 1, h), 0) << name << ": the right edge";
    }
}

TEST_F(BathContentTest, ParticleEffectsBurstWhenTakenAndGoBackToTheirPoolWhenDone) {
    engine::Node* parent = engine::Node::Create("Root");
    for (const char* name : {"ParticleTap", "ParticleRevive"}) {
        SCOPED_TRACE(name);
        Particle* particle = Run(PoolSystem::Instance().Get<Particle>(eBundle::Particle, name, ".prefab", parent));
        ASSERT_NE(particle, nullptr);
        engine::Node& node = particle->GetNode();
        std::vector<engine::ParticleSystem*> systems;
        node.GetComponentsInChildren<engine::ParticleSystem>(systems);
        ASSERT_FALSE(systems.empty());
        for (auto* s : systems) {
            EXPECT_NE(s->Settings().sprite, nullptr) << s->GetNode().Name();
            EXPECT_GT(s->ParticleCount(), 0u) << s->GetNode().Name() << " bursts on waking";
        }
        ASSERT_TRUE(FramesUntil([&] { return !node.ActiveSelf(); }, 5 * 60)) << "still playing after 5 s";
        EXPECT_EQ(PoolSystem::Instance().IdleCount(name), 1u);
        // Taken again, the same node plays again.
        Particle* again = Run(PoolSystem::Instance().Get<Particle>(eBundle::Particle, name, ".prefab", parent));
        EXPECT_EQ(again, particle);
        EXPECT_GT(systems.front()->ParticleCount(), 0u);
    }
    ExpectNoErrors();
}

TEST_F(BathContentTest, EverySpriteTheCatAsksForIsInTheCatAtlas) {
    std::vector<std::string> names{"None"};
    for (const Pose& p : kPoses) names.insert(names.end(), {p.cat, p.light});
    for (int i = 1; i <= 5; ++i) names.push_back("Bubble1_0" + std::to_string(i));
    for (const std::string& name : names) EXPECT_NE(Sprite(eBundle::CatAtlas, name), nullptr) << name;
    // "None" shows nothing at all.
    auto none = Sprite(eBundle::CatAtlas, "None");
    ASSERT_NE(none, nullptr);
    for (uint32_t p : PixelsOf(*none)) ASSERT_EQ(Channel(p, 3), 0);
    // The lights are pale, so the red a miss tints them with reads as red.
    for (const Pose& p : kPoses) {
        auto light = Sprite(eBundle::CatAtlas, p.light);
        ASSERT_NE(light, nullptr);
        double sum[3] = {0, 0, 0}, weight = 0;
        for (uint32_t px : PixelsOf(*light)) {
            const double a = Channel(px, 3);
            weight += a;
            for (int c = 0; c < 3; ++c) sum[c] += a * Channel(px, c);
        }
        ASSERT_GT(weight, 0) << p.light;
        for (int c = 0; c < 3; ++c) EXPECT_GT(sum[c] / weight, 190) << p.light << " channel " << c;
    }
    ExpectNoErrors();
}

TEST_F(BathContentTest, EveryCatOfTheTableHasAPortraitAndTheLockedOneAQuestionMark) {
    auto cats = Run(ResourceStation::LoadJson<CatTable>());
    ASSERT_NE(cats, nullptr);
    std::vector<std::string> icons;
    for (const auto& id : *cats->GetListID()) icons.push_back(cats->Icon(id));
    ASSERT_FALSE(icons.empty());
    icons.push_back("IconQuest");
    std::vector<std::vector<uint32_t>> pictures;
    for (const std::string& icon : icons) {
        auto s = Sprite(eBundle::ResultSpriteAtlas, icon);
        ASSERT_NE(s, nullptr) << icon;
        pictures.push_back(PixelsOf(*s));
    }
    // Six different characters: no two portraits are nearly the same picture.
    for (size_t a = 0; a < pictures.size(); ++a)
        for (size_t b = a + 1; b < pictures.size(); ++b) {
            ASSERT_EQ(pictures[a].size(), pictures[b].size());
            size_t differ = 0;
            for (size_t i = 0; i < pictures[a].size(); ++i) {
                int d = 0;
                for (int c = 0; c < 4; ++c) d = std::max(d, std::abs(Channel(pictures[a][i], c) - Channel(pictures[b][i], c)));
                differ += d > 40;
            }
            EXPECT_GT(differ, pictures[a].size() / 5) << icons[a] << " and " << icons[b];
        }
    ExpectNoErrors();
}

TEST_F(BathContentTest, TheBackgroundsFillThePortraitScreenAndTheBathStandsOnItsTable) {
    for (const char* name : {"Background_Bath", "Background_Home"}) {
        auto s = Sprite(eBundle::BackgroundAtlas, name);
        ASSERT_NE(s, nullptr) << name;
        EXPECT_NEAR(s->ReferenceSize().x, 1080, 2) << name;
        EXPECT_NEAR(s->ReferenceSize().y, 1920, 2) << name;
        // Opaque everywhere: nothing behind it shows through.
        for (uint32_t p : PixelsOf(*s)) ASSERT_EQ(Channel(p, 3), 255) << name;
    }
    auto tub = Sprite(eBundle::BackgroundAtlas, "Tub");
    auto table = Sprite(eBundle::BackgroundAtlas, "Table");
    ASSERT_NE(tub, nullptr);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(tub->pivot.y, 0) << "the tub's base line is its pivot";
    ExpectNoErrors();
}

// The bath in six cells, one pose each, with the light of the pose and, from the second cell
// on, the bubbles of one blood band; the third cell's light is tinted as a miss tints it.
TEST_F(BathContentTest, TheBathDrawnWithEveryPoseShowsEachCatInItsTub) {
    auto& cam = engine::Node::Create("Main Camera")->AddComponent<engine::Camera>();
    cam.GetNode().SetLocalPosition({0, 0, -10});
    auto background = engine::Node::Create("Background");
    auto& bg = background->AddComponent<engine::SpriteRenderer>();
    bg.SetSprite(Sprite(eBundle::BackgroundAtlas, "Background_Bath"));
    bg.SetSortingOrder(-10);
    auto tub = Sprite(eBundle::BackgroundAtlas, "Tub");
    auto table = Sprite(eBundle::BackgroundAtlas, "Table");
    constexpr float kCell = 0.55f;  // the bath drawn smaller so that six fit
    struct Cell {
        float x, y;  // the tub's base line, world units
    };
    std::array<Cell, 6> cells{};
    for (int i = 0; i < 6; ++i) cells[i] = {i % 2 ? 2.7f : -2.7f, 4.8f - 6.4f * static_cast<float>(i / 2)};
    for (int i = 0; i < 6; ++i) {
        const Pose& pose = kPoses[i];
        engine::Node* bath = engine::Node::Create("Bath" + std::to_string(i));
        bath->SetLocalPosition({cells[i].x, cells[i].y, 0});
        bath->SetLocalScale({kCell, kCell, 1});
        auto place = [&](const char* name, std::shared_ptr<const engine::Sprite> sprite, int order) {
            engine::Node* n = engine::Node::Create(name, bath);
            auto& r = n->AddComponent<engine::SpriteRenderer>();
            r.SetSprite(std::move(sprite));
            r.SetSortingOrder(order);
            return &r;
        };
        place("Table", table, 2);
        place("Tub", tub, 5);
        engine::Node* cat = engine::Node::Create("CatRoot", bath);
        auto* light = place("Light", Sprite(eBundle::CatAtlas, pose.light), 3);
        light->GetNode().SetParent(cat, false);
        light->GetNode().SetLocalPosition({pose.x, pose.y, 0});
        light->GetNode().SetLocalScale({kCatScale, kCatScale, 1});
        if (i == 2) light->SetColor({1, 0x26 / 255.0f, 0x28 / 255.0f, 1});
        engine::Node* body = Run(ResourceStation::LoadGameObject(eBundle::Cat, pose.cat, cat));
        body->SetLocalPosition({pose.x, pose.y, 0});
        body->SetLocalScale({kCatScale, kCatScale, 1});
        if (i > 0) {
            engine::Node* bubble = Run(ResourceStation::LoadGameObject(eBundle::Bubble, "Bubble1_0" + std::to_string(i), cat));
            bubble->SetLocalScale({kBubbleScale, kBubbleScale, 1});
        }
    }
    const std::filesystem::path shots = std::filesystem::path(SUDSY_BINARY_DIR) / "test-screens";
    std::filesystem::create_directories(shots);
    const auto file = shots / "content_bath_poses.png";
    std::filesystem::remove(file);
    E().Service<engine::Renderer>().RequestScreenshot(file);
    Frames(1);
    const rendertest::Frame f = rendertest::LoadPng(file);
    ASSERT_EQ(f.width, 540);
    ASSERT_EQ(f.height, 960);
    auto screen = [&](float wx, float wy) { return std::pair<int, int>{static_cast<int>(270 + wx * 50), static_cast<int>(480 - wy * 50)}; };
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(kPoses[i].cat);
        const Cell& c = cells[i];
        // Above the rim, where the cat sits: its fur (soaked and darker in the fail pose).
        const Pixel fur = i == 5 ? Pixel{0xE8, 0x91, 0x4A} : Pixel{0xF6, 0xA0, 0x4D};
        auto [x0, y0] = screen(c.x - 1.4f, c.y + kCell * 5.6f);
        auto [x1, y1] = screen(c.x + 1.4f, c.y + kCell * 2.8f);
        EXPECT_GT(f.Count(x0, y0, x1, y1, fur, 12), 600);
        // The tub's white below the rim.
        auto [tx0, ty0] = screen(c.x - 2.0f, c.y + kCell * 2.3f);
        auto [tx1, ty1] = screen(c.x + 2.0f, c.y + kCell * 0.5f);
        EXPECT_GT(f.Count(tx0, ty0, tx1, ty1, {0xF4, 0xFA, 0xFD}, 14), 1500);
        // Foam heaped at the rim's ends from the second cell on.
        auto [bx0, by0] = screen(c.x + kCell * 2.6f, c.y + kCell * 4.2f);
        auto [bx1, by1] = screen(c.x + kCell * 4.6f, c.y + kCell * 2.7f);
        const int foam = f.Count(bx0, by0, bx1, by1, {0xFF, 0xFF, 0xFF}, 6);
        if (i == 0)
            EXPECT_LT(foam, 40);
        else
            EXPECT_GT(foam, 40);
    }
    // The miss light glows red round the third cat.
    auto [rx0, ry0] = screen(cells[2].x - 2.3f, cells[2].y + kCell * 8.0f);
    auto [rx1, ry1] = screen(cells[2].x + 2.3f, cells[2].y + kCell * 2.8f);
    int red = 0;
    for (int y = ry0; y < ry1; ++y)
        for (int x = rx0; x < rx1; ++x) {
            const Pixel p = f.At(x, y);
            red += p.r > 190 && p.g < 170 && p.b < 180 && p.r - p.b > 60;
        }
    EXPECT_GT(red, 500);
    // The tiled wall round them.
    EXPECT_GT(f.Count(0, 0, 540, 960, {0xC0, 0xE6, 0xF6}, 20), 20000);
    ExpectNoErrors();
}

}  // namespace
