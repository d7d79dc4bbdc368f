// Reading clips and controllers: what does not fit is rejected with the file and the place.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "anim_fixture.h"
#include "engine/anim/AnimationAssetKinds.h"
#include "engine/anim/AnimationLoader.h"
#include "engine/assets/AssetStore.h"
#include "engine/render/SpriteAtlas.h"
#include "support/EngineFixture.h"

using namespace engine;
using ::testing::StartsWith;

namespace {

// The tests feed faulty and sound JSON to the clip and controller readers and compare what comes
// back. Faulty text goes through two helpers that turn the thrown AssetError into its message, so
// a table can pair each input with the expected text. Sound input is then followed through three
// routes: from memory, from files under the content root, and through the asset kinds, where a
// controller asks a loader for its clips and a clip for its atlases. The first and last report a
// failure by an exception, the file route by a null result and a log line.
class AnimationLoaderTest : public testsupport::EngineTest {};

std::string ClipError(const std::string& json) {
    AnimationSources sources;
    sources.sprite = animtest::TestSprite;
    try {
        ParseAnimationClip(json, "Animation/x.anim", sources);
    } catch (const AssetError& e) {
        return e.what();
    }
    // No expected message begins with this text, so a faulty clip that is let through shows up as
    // a mismatch in the table.
    return "(accepted)";
}

std::string ControllerError(const std::string& json) {
    try {
        // "ok.anim" is the one clip that can be found here. Another address makes the clip source
        // throw, and the controller reader has to wrap that error in its own.
        animtest::MakeController(json, {{"ok.anim", R"({"length": 1})"}});
    } catch (const AssetError& e) {
        return e.what();
    }
    return "(accepted)";
}

TEST_F(AnimationLoaderTest, BadClipsAreRejectedWithTheirPlace) {
    // Each message gives the file, then the path to the faulty spot in the JSON with list
    // positions counted from 0: /tracks/0/keys/1/time is the second key of the first track. The
    // two keys at 0.5 show that equal times are refused as well as falling ones. A missing field
    // is reported at the object that lacks it, a wrong value at the field itself. Rows should hold
    // a single mistake, or the message depends on which one is found first.
    const std::pair<const char*, const char*> cases[] = {
        {"{", "Animation/x.anim: not JSON"},
        {R"({"lenght": 1})", "Animation/x.anim: /: unknown field 'lenght'"},
        {R"({"length": 0})", "Animation/x.anim: /length: a length must be above 0"},
        {R"({"tracks": [{"property": "position", "keys": [{"time": 0, "value": [0, 0]}]}]})",
         "Animation/x.anim: /tracks/0/property: unknown property 'position'"},
        {R"({"tracks": [{"property": "alpha", "keys": []}]})",
         "Animation/x.anim: /tracks/0/keys: a track needs at least one key"},
        {R"({"tracks": [{"property": "alpha", "keys": [{"time": 0.5, "value": 1}, {"time": 0.5, "value": 0}]}]})",
         "Animation/x.anim: /tracks/0/keys/1/time: key times must increase"},
        {R"({"tracks": [{"property": "alpha", "keys": [{"time": -1, "value": 1}]}]})",
         "Animation/x.anim: /tracks/0/keys/0/time: a time cannot be negative"},
        {R"({"tracks": [{"property": "localPosition", "keys": [{"time": 0, "value": 3}]}]})",
         "Animation/x.anim: /tracks/0/keys/0/value: expected a list"},
        {R"({"tracks": [{"property": "localScale", "keys": [{"time": 0, "value": [1]}]}]})",
         "Animation/x.anim: /tracks/0/keys/0/value: expected [x, y] or [x, y, z]"},
        {R"({"tracks": [{"property": "color", "keys": [{"time": 0, "value": "GG0000"}]}]})",
         "Animation/x.anim: /tracks/0/keys/0/value: expected a colour as RRGGBB or RRGGBBAA"},
        {R"({"tracks": [{"property": "active", "keys": [{"time": 0}]}]})",
         "Animation/x.anim: /tracks/0/keys/0: missing field 'value'"},
        {R"({"tracks": [{"property": "sprite", "atlas": "Atlas/Test.spriteatlas", "keys": [{"time": 0, "value": "zz"}]}]})",
         "Animation/x.anim: /tracks/0/keys/0/value: the atlas 'Atlas/Test.spriteatlas' has no sprite 'zz'"},
        {R"({"tracks": [{"property": "sprite", "keys": [{"time": 0, "value": "a"}]}]})",
         "Animation/x.anim: /tracks/0: missing field 'atlas'"},
        {R"({"tracks": [{"property": "alpha", "atlas": "A", "keys": [{"time": 0, "value": 1}]}]})",
         "Animation/x.anim: /tracks/0/atlas: only sprite tracks name an atlas"},
        {R"({"length": 1, "events": [{"time": 2, "function": "F"}]})",
         "Animation/x.anim: /events: event 'F' at 2 s lies after the clip's end (1 s)"},
        {R"({"events": [{"time": 0, "function": ""}]})",
         "Animation/x.anim: /events/0/function: expected a name, not an empty text"},
    };
    // Only the start is compared, which leaves room for details after it, such as the JSON
    // parser's own words behind "not JSON".
    for (const auto& [json, message] : cases) EXPECT_THAT(ClipError(json), StartsWith(message)) << json;
}

TEST_F(AnimationLoaderTest, BadControllersAreRejectedWithTheirPlace) {
    // With a repeated state or parameter name it is the second entry that is blamed, so the index
    // is 1. Names used in a transition are checked while loading: the target has to be a state of
    // the same layer and the condition's parameter has to be declared. The last row shows an error
    // passed on: the place in the controller comes first, then the address of the clip, then the
    // reason its source gave.
    const std::pair<const char*, const char*> cases[] = {
        {R"({})", "test.controller: /: missing field 'layers'"},
        {R"({"layers": []})", "test.controller: /layers: a controller needs at least one layer"},
        {R"({"layers": [{"name": "L", "states": []}]})", "test.controller: /layers/0/states: a layer needs at least one state"},
        {R"({"layers": [{"name": "L", "states": [{"name": "A"}, {"name": "A"}]}]})",
         "test.controller: /layers/0/states/1/name: a second state 'A'"},
        {R"({"layers": [{"name": "L", "weight": 2, "states": [{"name": "A"}]}]})",
         "test.controller: /layers/0/weight: a weight lies in 0..1"},
        {R"({"layers": [{"name": "L", "defaultState": "B", "states": [{"name": "A"}]}]})",
         "test.controller: /layers/0/defaultState: no state 'B' in this layer"},
        {R"({"layers": [{"name": "L", "states": [{"name": "A", "transitions": [{"to": "Nope"}]}]}]})",
         "test.controller: /layers/0/states/0/transitions/0/to: the layer 'L' has no state 'Nope'"},
        {R"({"layers": [{"name": "L", "states": [{"name": "A", "transitions": [{"to": "A", "conditions": [{"parameter": "X"}]}]}]}]})",
         "test.controller: /layers/0/states/0/transitions/0/conditions/0/parameter: no parameter 'X'"},
        {R"({"layers": [{"name": "L", "states": [{"name": "A", "transitions": [{"to": "A", "canTransitionToSelf": true}]}]}]})",
         "test.controller: /layers/0/states/0/transitions/0: unknown field 'canTransitionToSelf'"},
        {R"({"parameters": [{"name": "N", "type": "int"}], "layers": [{"name": "L", "states": [{"name": "A"}]}]})",
         "test.controller: /parameters/0/type: only bool parameters exist"},
        {R"({"parameters": [{"name": "N"}, {"name": "N"}], "layers": [{"name": "L", "states": [{"name": "A"}]}]})",
         "test.controller: /parameters/1/name: a second parameter 'N'"},
        {R"({"layers": [{"name": "L", "states": [{"name": "A", "speed": -1}]}]})",
         "test.controller: /layers/0/states/0/speed: a speed cannot be negative"},
        {R"({"layers": [{"name": "L", "states": [{"name": "A", "clip": "missing.anim"}]}]})",
         "test.controller: /layers/0/states/0/clip: the clip 'missing.anim' did not load: no such test clip"},
    };
    for (const auto& [json, message] : cases) EXPECT_THAT(ControllerError(json), StartsWith(message)) << json;
    // Transitions may lead to states listed after them; a clip used twice is shared.
    auto ctrl = animtest::MakeController(R"({"layers": [{"name": "L", "states": [
        {"name": "A", "clip": "ok.anim", "transitions": [{"to": "B"}]}, {"name": "B", "clip": "ok.anim"}]}]})",
                                         {{"ok.anim", R"({"length": 1})"}});
    // The target is stored as a position in the layer's list of states, not as a name. B is second
    // in the list, hence 1. It is named before it is listed, so names can be resolved only once
    // all states of the layer are known.
    EXPECT_EQ(ctrl->layers[0].states[0].transitions[0].to, 1);
    // This compares pointers. The clip source of MakeController parses a new clip at each call, so
    // equal pointers mean that the reader asked for "ok.anim" once and used the result for both
    // states.
    EXPECT_EQ(ctrl->layers[0].states[0].clip, ctrl->layers[0].states[1].clip);
}

TEST_F(AnimationLoaderTest, FilesLoadFromTheContentRootOnly) {
    const std::filesystem::path content = std::filesystem::path(SUDSY_SOURCE_DIR) / "content";
    // This reads the demo's real controller, so the checks below depend on that content: its
    // second state has to use Cat_Jump, and that clip's first event has to be Landed. Reordering
    // the states in the file breaks the test.
    auto ctrl = LoadAnimatorControllerFile(content, "Assets/AddressableAssets/Animation/Demo/Cat.controller");
    ASSERT_TRUE(ctrl);
    // The name is the file name without folder and extension.
    EXPECT_EQ(ctrl->Name(), "Cat");
    EXPECT_EQ(ctrl->layers[0].states[1].clip->Name(), "Cat_Jump");
    EXPECT_EQ(ctrl->layers[0].states[1].clip->Events().at(0).function, "Landed");

    // The first address climbs out of the content root and comes back to the very file loaded
    // above, so it is refused for its path and not because nothing is there. The second is an
    // absolute path and the third lies inside the root but does not exist. All three give null,
    // not an exception.
    for (const char* address : {"../content/Assets/AddressableAssets/Animation/Demo/Cat.controller", "/etc/passwd", "Animation/None.controller"})
        EXPECT_FALSE(LoadAnimatorControllerFile(content, address)) << address;
    EXPECT_TRUE(Log().Contains(LogLevel::Error,
                               "Animator controller not loaded: '../content/Assets/AddressableAssets/Animation/Demo/Cat.controller' leaves the content root"));
    EXPECT_TRUE(Log().Contains(LogLevel::Error, "Animator controller not loaded: Animation/None.controller: cannot be read"));
}

}  // namespace

namespace {

// The asset kinds decode with the store's dependency loader: a controller pulls its clips, a clip
// its atlases, and a dependency of the wrong kind is named in the failure.
TEST_F(AnimationLoaderTest, AssetKindsLoadDependenciesThroughTheStore) {
    const AssetKind clipKind = AnimationClipKind();
    const AssetKind controllerKind = AnimatorControllerKind();
    EXPECT_EQ(clipKind.name, "AnimationClip");
    EXPECT_EQ(controllerKind.extensions, (std::vector<std::string>{".controller"}));

    auto atlas = std::make_shared<SpriteAtlas>();
    auto star = std::make_shared<Sprite>();
    star->name = "Star";
    atlas->AddSprite(star);
    std::vector<std::string> asked;
    // The function is declared first and assigned afterwards because its body passes it on to the
    // clip's source. It is captured by reference, so the clip receives the finished loader.
    std::function<std::shared_ptr<Asset>(const std::string&)> dependency;
    dependency = [&](const std::string& address) -> std::shared_ptr<Asset> {
        // Requests are noted before they are answered, so the list shows the order of asking,
        // including nested requests.
        asked.push_back(address);
        if (address == "Atlas/Ui.spriteatlas") return atlas;
        if (address == "Animation/Star.anim") {
            AssetSource clip{address, "Star", {}, R"({"tracks": [{"path": "S", "property": "sprite",
                "atlas": "Atlas/Ui.spriteatlas", "keys": [{"time": 0, "value": "Star"}]}]})", {}, dependency};
            return clipKind.decode(clip);
        }
        // This is a sound asset of another type. It loads without trouble, so the failure tested
        // at the end has to come from the check of the type.
        if (address == "Table/T.json") return std::make_shared<TextAsset>("{}");
        throw AssetError("'" + address + "' is not in the catalog");
    };
    AssetSource ctrl{"Animation/Ui.controller", "Ui", {},
                     R"({"layers": [{"name": "L", "states": [{"name": "Shine", "clip": "Animation/Star.anim"}]}]})", {},
                     dependency};
    // decode returns a general Asset. The cast gives null for another type, which the next line
    // catches before the pointer is used.
    auto loaded = std::dynamic_pointer_cast<AnimatorController>(controllerKind.decode(ctrl));
    ASSERT_TRUE(loaded);
    // The clip is asked for by the controller, and the atlas by the clip while it is being
    // decoded, so the atlas comes second.
    EXPECT_EQ(asked, (std::vector<std::string>{"Animation/Star.anim", "Atlas/Ui.spriteatlas"}));
    // The clip holds the same sprite object that was put into the atlas, not a copy with the same
    // name.
    EXPECT_EQ(loaded->layers[0].states[0].clip->Sprites().at(0), star);

    // Only the text changes; address and loader stay, so the error still names
    // Animation/Ui.controller.
    ctrl.bytes = R"({"layers": [{"name": "L", "states": [{"name": "S", "clip": "Table/T.json"}]}]})";
    try {
        controllerKind.decode(ctrl);
        // This is reached only if decode does not throw, and keeps the test from passing silently
        // in that case.
        ADD_FAILURE() << "a table is not a clip";
    } catch (const AssetError& e) {
        // The whole message is compared here. It has three parts: the place in the controller, the
        // clip that did not load, and the reason, which names the address of the wrong asset.
        EXPECT_STREQ(e.what(), "Animation/Ui.controller: /layers/0/states/0/clip: the clip 'Table/T.json' did not "
                               "load: 'Table/T.json' is not an animation clip");
    }
}

}  // namespace
