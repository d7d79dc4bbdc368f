// The popup base's opening: eased by the curve asset when the cache has it, linear (and never
// waiting) when it does not yet, asked for once; and the localised texts' keys and fonts.
#include <gtest/gtest.h>

#include "data_TestStores.h"
#include "engine/assets_fixture.h"
#include "engine/assets/DataAsset.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/text/Font.h"
#include "engine/core/Node.h"
#include "engine/render/RenderAssetKinds.h"
#include "engine/render/TextRenderer.h"
#include "engine/ui/Text.h"
#include "game/GameComponents.h"
#include "game/assets/ResourceStation.h"
#include "engine/device/Device.h"
#include "game/data/LocalizationTable.h"
#include "game/data/PlayerPrefsSystem.h"
#include "game/ui/PopupQuit.h"
#include "game/ui/TextLocalization.h"
#include "game/ui/UIStation.h"

using namespace sudsy;

namespace {

class PopupTest : public testsupport::ContentTest {
protected:
    // The component types are registered before the popup is requested, because the prefab names
    // its component by a string. UIStation and Disable are siblings under UI: the station holds
    // open popups, and Disable takes the hidden ones.
    PopupTest() {
        datatest::Install<datatest::MemoryStore>(E());
        auto& registry = E().Service<engine::ComponentRegistry>();
        engine::RegisterEngineComponents(registry);
        RegisterGameComponents(registry);
        // Full size a tenth of the way in, so an eased opening and a linear one differ plainly.
        AddAsset("ScriptableObject/AnimationCurve.asset", R"({"type": "AnimationCurveSO", "fields": {"PopupScale": {"keys": [
            {"time": 0, "value": 0, "outTangent": 10}, {"time": 0.1, "value": 1, "inTangent": 10}, {"time": 1, "value": 1}]}}})");
        AddAsset("Prefab/UI/PopupQuit.prefab", R"({"components": [{"type": "PopupQuit", "fields": {"QuitGroup": "QuitGroup"}}],
            "children": [{"name": "QuitGroup"}]})");
        AddAsset("Table/LocalizationTable.json", R"({"Hello": {"EN": "Hello", "ZH_TW": "你好", "ZH_CH": "你好", "JP": "こんにちは"}})");
        Store();
        // The registry is reached through static functions, so it is emptied before this test
        // builds its own station; otherwise a popup from an earlier test could still be listed.
        UIStation::ResetRegistry();
        engine::Node* ui = engine::Node::Create("UI");
        engine::Node* stationNode = engine::Node::Create("UIStation", ui);
        engine::Node::Create("Disable", ui);
        stationNode->AddComponent<UIStation>();
        // Making the popup is asynchronous, as its prefab has to load, so the result is read after
        // the wait.
        auto task = UIStation::Canvas<PopupQuit>();
        Await(task);
        quit = task.Result();
    }
    // The inner group's scale a quarter second into the opening.
    float ScaleAtQuarterSecond() {
        quit->Show();
        // At 60 frames a second this is a quarter second, half of the opening. Linear easing gives
        // 0.5 there, while the curve has been at 1 since its key at 0.1. One frame is about 0.03
        // of the opening, which is why the linear check allows 0.05.
        Frames(15);
        return quit->QuitGroup->LocalScale().x;
    }
    PopupQuit* quit = nullptr;
};

TEST_F(PopupTest, TheOpeningIsLinearUntilTheCurveArrivesAndEasedAfter) {
    // Not preloaded: the first opening does not wait for the asset.
    EXPECT_NEAR(ScaleAtQuarterSecond(), 0.5f, 0.05f);
    // Gives the load started by the first opening time to finish, and runs that opening to its
    // end. The next Show starts from the beginning with the curve in the cache.
    Frames(30);
    EXPECT_NEAR(ScaleAtQuarterSecond(), 1.0f, 0.01f);
    EXPECT_NEAR(ScaleAtQuarterSecond(), 1.0f, 0.01f);
    EXPECT_EQ(ResourceStation::Instance().AssetCount(), 1u);  // asked for once, kept
}

TEST_F(PopupTest, FromTheCacheTheFirstOpeningIsAlreadyEased) {
    // Bundle, name and extension must lead to the same asset the popup asks for, or the first
    // opening would miss the cache and run linearly.
    auto preload = ResourceStation::LoadAsset<engine::DataAsset>(eBundle::ScriptableObject, "AnimationCurve", ".asset");
    Await(preload);
    EXPECT_NEAR(ScaleAtQuarterSecond(), 1.0f, 0.01f);
}

// Fonts by name, served from one installed face.
class LocalisedTextTest : public testsupport::ContentTest {
protected:
    // The default fonts of both kinds come from the entry "face", while Named.asset uses the bold
    // "other", so a text that took the named font can be told from one that fell back to a
    // default.
    LocalisedTextTest() {
        datatest::Install<datatest::MemoryStore>(E());
        auto& registry = E().Service<engine::ComponentRegistry>();
        engine::RegisterEngineComponents(registry);
        RegisterGameComponents(registry);
        engine::RegisterRenderAssetKinds(E().Service<engine::AssetStore>(), [] { return 1.0f; });
        AddFile("Fonts/Test.locations.json", R"({"locations": [
            {"address": "Assets/AddressableAssets/Font/mini-wakuwaku.ttf", "entry": "face", "kind": "Font"},
            {"address": "Assets/AddressableAssets/TMProFont/sjis_sp_setofont.asset", "entry": "face", "kind": "Font"},
            {"address": "Assets/AddressableAssets/TMProFont/Named.asset", "entry": "other", "kind": "Font"}],
          "fonts": {"face": ["dejavu/DejaVuSans.ttf"], "other": ["dejavu/DejaVuSans-Bold.ttf"]},
          "searchPaths": ["/usr/share/fonts/truetype"]})");
        AddAsset("Table/LocalizationTable.json", R"({"Hello": {"EN": "Hello", "ZH_TW": "你好", "ZH_CH": "你好", "JP": "こんにちは"}})");
        Store();
        // The override comes before SwitchLanguage, so a language taken from the device does not
        // depend on the machine running the test. The table is then set to English as well, since
        // both the text and the default font follow the language.
        E().Service<engine::Device>().SetLocaleOverride("en");
        PlayerPrefsSystem::SwitchLanguage();
        LocalizationTable::SetLanguage(eLanguage::EN);
    }
    // Waits for the font at an address. The test compares these pointers with those the texts
    // hold, which works because the store hands out one shared font per address.
    template <class T>
    std::shared_ptr<engine::Font> FontAt(const std::string& address) {
        auto task = E().Service<engine::AssetStore>().Load<engine::Font>(address);
        Await(task);
        return task.Result();
    }
};

TEST_F(LocalisedTextTest, EachKindTakesItsKeyAndTheFontOfItsRule) {
    const auto face = FontAt<engine::Font>("Assets/AddressableAssets/Font/mini-wakuwaku.ttf");
    const auto tmp = FontAt<engine::Font>("Assets/AddressableAssets/TMProFont/sjis_sp_setofont.asset");
    const auto named = FontAt<engine::Font>("Assets/AddressableAssets/TMProFont/Named.asset");
    // Without this check a failed load would leave null on both sides, and the font comparisons
    // below would pass for nothing.
    ASSERT_TRUE(face && tmp && named);

    // The nodes start inactive so that the key, the font name and any text from the scene are in
    // place before the components wake. On an active node the localisation could start with an
    // empty key.
    auto make = [](const char* name) {
        engine::Node* n = engine::Node::Create(name);
        n->SetActive(false);
        return n;
    };
    engine::Node* plain = make("Plain");
    auto& plainText = plain->AddComponent<engine::Text>();
    plain->AddComponent<TextLocalization>().LocalizationID = "Hello";
    engine::Node* ui = make("Ui");
    auto& uiText = ui->AddComponent<engine::Text>();
    ui->AddComponent<TMProUILocaliztion>().LocalizationID = "Hello";
    engine::Node* uiNamed = make("UiNamed");
    auto& uiNamedText = uiNamed->AddComponent<engine::Text>();
    auto& uiNamedLoc = uiNamed->AddComponent<TMProUILocaliztion>();
    uiNamedLoc.LocalizationID = "Hello";
    // The bare name is enough: the expected font is the one at TMProFont/Named.asset.
    uiNamedLoc.FontName = "Named";
    engine::Node* world = make("World");
    auto& worldText = world->AddComponent<engine::TextRenderer>();
    world->AddComponent<TMProLocaliztion>().LocalizationID = "Hello";
    engine::Node* kept = make("Kept");
    auto& keptText = kept->AddComponent<engine::TextRenderer>();
    // This renderer has its text and font before activation, and it is given the key "Hello" too.
    // If it still shows its own text, that is because the component held back and not because it
    // had no key.
    keptText.SetText("from the scene");
    keptText.SetFont(named);
    kept->AddComponent<TMProLocaliztion>().LocalizationID = "Hello";
    // Activation comes once all fields are set, and the frames after it let the fonts load and be
    // applied.
    for (engine::Node* n : {plain, ui, uiNamed, world, kept}) n->SetActive(true);
    Frames(10);

    EXPECT_EQ(plainText.GetText(), "Hello");
    EXPECT_EQ(plainText.GetFont(), face);         // the language's default font
    EXPECT_EQ(uiText.GetText(), "Hello");
    EXPECT_EQ(uiText.GetFont(), tmp);             // no FontName: the default text-renderer font
    EXPECT_EQ(uiNamedText.GetFont(), named);      // FontName wins
    EXPECT_EQ(worldText.GetText(), "Hello");
    EXPECT_EQ(worldText.GetFont(), tmp);
    EXPECT_EQ(keptText.GetText(), "from the scene");  // a renderer with a font keeps both
    EXPECT_EQ(keptText.GetFont(), named);
}

}  // namespace
