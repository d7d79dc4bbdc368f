// The screens' art through the real content: the localised pictures of every language and the
// UI atlas's buttons, icons, switches and panels load, are drawn, and tell apart what must differ.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "data_TestStores.h"
#include "engine/assets/AssetStore.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/render/RenderAssetKinds.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "game/GameComponents.h"
#include "game/assets/AtlasStation.h"
#include "support/EngineFixture.h"

using namespace sudsy;

namespace {

constexpr const char* kUIAtlas = "Assets/AddressableAssets/Atlas/UIAtlas.spriteatlas";

class UIArtTest : public testsupport::EngineTest {
protected:
    UIArtTest() {
        datatest::Install<datatest::MemoryStore>(E());
        auto& registry = E().Service<engine::ComponentRegistry>();
        engine::RegisterEngineComponents(registry);
        RegisterGameComponents(registry);
        auto& store = E().Service<engine::AssetStore>();
        store.SetContentRoot(std::string(SUDSY_BINARY_DIR) + "/content");
        engine::RegisterRenderAssetKinds(store, [] { return 0.5f; });
        store.InitializeNow();
    }
    template <class T>
    T Run(engine::Task<T> task) {
        EXPECT_TRUE(FramesUntil([&] { return task.IsDone(); }, 240));
        return task.Result();
    }
    // Every pixel of a sprite (RGBA in memory order), rows top first.
    static std::vector<uint32_t> Pixels(const engine::Sprite& s) {
        std::vector<uint32_t> out;
        const auto& px = s.texture->Pixels();
        for (int y = 0; y < static_cast<int>(s.height); ++y)
            for (int x = 0; x < static_cast<int>(s.width); ++x)
                out.push_back(px[static_cast<size_t>(s.y + y) * s.texture->Width() + static_cast<size_t>(s.x + x)]);
        return out;
    }
    static int Channel(uint32_t p, int c) { return static_cast<int>((p >> (8 * c)) & 0xFF); }
    // Share of pixels that are more than half opaque.
    static double Coverage(const std::vector<uint32_t>& px) {
        size_t n = 0;
        for (uint32_t p : px) n += Channel(p, 3) > 128;
        return px.empty() ? 0 : static_cast<double>(n) / static_cast<double>(px.size());
    }
    // Share of pixels that differ clearly in some channel; pictures of another size differ wholly.
    static double Differ(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
        if (a.size() != b.size()) return 1;
        size_t n = 0;
        for (size_t i = 0; i < a.size(); ++i) {
            int d = 0;
            for (int c = 0; c < 4; ++c) d = std::max(d, std::abs(Channel(a[i], c) - Channel(b[i], c)));
            n += d > 80;
        }
        return static_cast<double>(n) / static_cast<double>(a.size());
    }
};

// Each language's start button, revive title and logo is there, drawn, and not another language's
// picture: the words are drawn as shapes, so a language that lost its lettering would match.
TEST_F(UIArtTest, EveryLanguageHasItsOwnStartButtonReviveTitleAndLogo) {
    for (const char* kind : {"Start_", "ReviveText_", "UI_Logo_"}) {
        std::vector<std::vector<uint32_t>> pictures;
        for (const char* lang : {"en", "ch", "jp"}) {
            const std::string name = std::string(kind) + lang;
            auto s = Run(AtlasStation::Instance().GetSprite(eBundle::LocalizationAtlas, name));
            ASSERT_NE(s, nullptr) << name;
            pictures.push_back(Pixels(*s));
            EXPECT_GT(Coverage(pictures.back()), 0.15) << name << " is nearly empty";
        }
        for (size_t a = 0; a < pictures.size(); ++a)
            for (size_t b = a + 1; b < pictures.size(); ++b) EXPECT_GT(Differ(pictures[a], pictures[b]), 0.03) << kind << a << " vs " << b;
    }
}

TEST_F(UIArtTest, TheUIAtlasHoldsEveryPictureTheScreensAndPopupsName) {
    auto atlas = Run(E().Service<engine::AssetStore>().Load<engine::SpriteAtlas>(kUIAtlas));
    ASSERT_NE(atlas, nullptr);
    const char* names[] = {"ButtonStart", "ButtonGreen", "ButtonPink", "ButtonYellow", "ButtonRevive", "ButtonRound", "IconOption",
                           "IconCollection", "IconPause", "IconClose", "IconShare", "IconReplay", "IconHome", "IconAd", "Panel",
                           "PanelSmall", "PanelTitle", "Tile", "BarTrack", "BarFill", "Switch_MusicOn", "Switch_MusicOff",
                           "Switch_SoundOn", "Switch_SoundOff", "Star_On", "Star_Off", "LoadingMark", "NewTip", "Light",
                           "Tutorial1", "Tutorial2", "Tutorial3", "White", "BubbleBig"};
    for (const char* name : names) {
        auto s = atlas->GetSprite(name);
        ASSERT_NE(s, nullptr) << name;
        EXPECT_GT(Coverage(Pixels(*s)), 0.02) << name << " is empty";
    }
    // A switch shows which way it is set: its knob moves across.
    for (auto [on, off] : {std::pair{"Switch_MusicOn", "Switch_MusicOff"}, std::pair{"Switch_SoundOn", "Switch_SoundOff"}})
        EXPECT_GT(Differ(Pixels(*atlas->GetSprite(on)), Pixels(*atlas->GetSprite(off))), 0.05) << on;
}

}  // namespace
