// The catalog: keys and locations from a content root, manifests, and its file format.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/assets/Catalog.h"
#include "engine/assets/ContentRoot.h"
#include "engine/assets/AssetStore.h"
#include "assets_fixture.h"

namespace {

using namespace engine;
using testsupport::TempFolder;

// Checks how a content root turns into a catalog, how the catalog survives its JSON form, what the
// path check and the parser refuse, and where the root is looked for. The building tests write
// files into a temporary folder, run BuildCatalog and inspect the single locator. A locator stores
// each location once, and its keys refer to locations by index, which lets an address and a label
// share one. BuildCatalog collects faults in a list and carries on, while ParseCatalogJson throws
// at a fault.
constexpr const char* kFontManifest = R"({"locations": [
  {"address": "Assets/AddressableAssets/Font/mini-wakuwaku.ttf", "entry": "mini-wakuwaku", "kind": "Font", "labels": ["Fonts"]}
]})";

// The reference points into the catalog passed in, so callers keep that catalog in a local for as
// long as they use the locator.
const CatalogLocator& Only(const Catalog& c) {
    EXPECT_EQ(c.locators.size(), 1u);
    return c.locators.front();
}

// Follows the key's indices into the location list and keeps their order, so comparing the result
// also checks the order. An unknown key gives an empty list.
std::vector<std::string> AddressesOf(const CatalogLocator& l, const std::string& key) {
    std::vector<std::string> out;
    for (auto& k : l.keys)
        if (k.key == key)
            for (size_t i : k.locations) out.push_back(l.locations[i].address);
    return out;
}

TEST(AssetsCatalog, KeysAreEveryAddressThenEveryFolderLabel) {
    TempFolder root;
    // B is written before A, so the order expected below cannot come from the order of creation.
    root.Write("Assets/AddressableAssets/Table/B.json", "{}");
    root.Write("Assets/AddressableAssets/Table/A.json", "{}");
    root.Write("Assets/AddressableAssets/Animate/Cat/Cat1.prefab", "{}");
    // This file, the scene and the dot file must all stay out of the keys, and without a problem
    // being reported.
    root.Write("Assets/Other/NotAddressable.json", "{}");
    root.Write("Scenes/Game.scene", "{}");
    root.Write("Assets/AddressableAssets/Table/.hidden", "x");
    std::vector<std::string> problems;
    const Catalog catalog = BuildCatalog(root.Path(), problems);
    EXPECT_TRUE(problems.empty());
    const CatalogLocator& l = Only(catalog);

    std::vector<std::string> keys;
    for (auto& k : l.keys) keys.push_back(k.key);
    // Addresses come first and labels second, each group sorted. Only a folder that holds a file
    // directly becomes a label: "Animate/Cat" is one, its parent "Animate" is not.
    EXPECT_EQ(keys, (std::vector<std::string>{
                        "Assets/AddressableAssets/Animate/Cat/Cat1.prefab",
                        "Assets/AddressableAssets/Table/A.json",
                        "Assets/AddressableAssets/Table/B.json",
                        "Assets/AddressableAssets/Animate/Cat",
                        "Assets/AddressableAssets/Table",
                    }));
    // One location, found under its address and under its folder's label.
    EXPECT_EQ(AddressesOf(l, "Assets/AddressableAssets/Table/A.json"),
              std::vector<std::string>{"Assets/AddressableAssets/Table/A.json"});
    EXPECT_EQ(AddressesOf(l, "Assets/AddressableAssets/Table"),
              (std::vector<std::string>{"Assets/AddressableAssets/Table/A.json", "Assets/AddressableAssets/Table/B.json"}));
}

TEST(AssetsCatalog, ManifestServesDeclaredAddressesWithEntryNames) {
    TempFolder root;
    // No font file is written: the manifest alone is enough to make the address known.
    root.Write("Fonts/fonts.locations.json", kFontManifest);
    std::vector<std::string> problems;
    const Catalog catalog = BuildCatalog(root.Path(), problems);
    const CatalogLocator& l = Only(catalog);
    ASSERT_TRUE(problems.empty());
    ASSERT_EQ(l.locations.size(), 1u);
    // The location's path is the manifest, not the font's address, and the entry name tells which
    // item of it is meant.
    EXPECT_EQ(l.locations[0], (CatalogLocation{"Assets/AddressableAssets/Font/mini-wakuwaku.ttf",
                                               "Fonts/fonts.locations.json", "mini-wakuwaku", "Font"}));
    // The declared label works alongside the one derived from the address's folder, which the next
    // line looks up.
    EXPECT_EQ(AddressesOf(l, "Fonts"), std::vector<std::string>{"Assets/AddressableAssets/Font/mini-wakuwaku.ttf"});
    EXPECT_EQ(AddressesOf(l, "Assets/AddressableAssets/Font").size(), 1u);
}

TEST(AssetsCatalog, BrokenManifestIsReportedAndTheRestCatalogued) {
    TempFolder root;
    root.Write("Assets/AddressableAssets/Table/A.json", "{}");
    // This address climbs out of the root and is refused. The second manifest's address is well
    // formed but already belongs to the real file A.json.
    root.Write("Fonts/bad.locations.json", R"({"locations": [{"address": "../escape.ttf"}]})");
    root.Write("Fonts/twice.locations.json",
               R"({"locations": [{"address": "Assets/AddressableAssets/Table/A.json"}]})");
    std::vector<std::string> problems;
    const Catalog catalog = BuildCatalog(root.Path(), problems);
    const CatalogLocator& l = Only(catalog);
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_NE(problems[0].find("Fonts/bad.locations.json: /locations/0/address"), std::string::npos) << problems[0];
    EXPECT_NE(problems[1].find("Fonts/twice.locations.json"), std::string::npos) << problems[1];
    // The duplicate does not replace the file or add a second location, and the real file keeps
    // its own path.
    ASSERT_EQ(l.locations.size(), 1u);
    EXPECT_EQ(l.locations[0].path, "Assets/AddressableAssets/Table/A.json");
}

TEST(AssetsCatalog, JsonRoundTrips) {
    TempFolder root;
    root.Write("Assets/AddressableAssets/Table/A.json", "{}");
    root.Write("Assets/AddressableAssets/Prefab/UI/Popup.prefab", "{}");
    // The manifest adds an entry name and a declared label, which plain files lack, so the round
    // trip covers those fields too.
    root.Write("Fonts/fonts.locations.json", kFontManifest);
    std::vector<std::string> problems;
    const Catalog catalog = BuildCatalog(root.Path(), problems);
    EXPECT_EQ(ParseCatalogJson(CatalogToJson(catalog), "catalog.json"), catalog);
}

TEST(AssetsCatalog, ParserNamesTheFileAndPlaceOfWhatDoesNotFit) {
    const std::string loc = R"({"address": "Assets/AddressableAssets/A.json", "path": "Assets/AddressableAssets/A.json"})";
    // Wraps the fragments in an otherwise valid catalog, so each case has one fault. With the
    // single location `loc`, for example, the only valid index is 0, and a key that refers to 1 is
    // refused.
    auto with = [](const std::string& locations, const std::string& keys) {
        return R"({"version": 1, "locators": [{"id": "Content", "locations": [)" + locations + R"(], "keys": [)" + keys + "]}]}";
    };
    struct Case {
        std::string text;
        // Text the error must contain: a JSON pointer to the faulty value or a piece of the
        // parser's message.
        std::string place;
    } cases[] = {
        {"{\"version\": 1, \"locators\": [", "byte"},
        {"{\"version\": 8888e8888}", "not valid JSON"},  // too large for any number type
        {"[]", "catalog.json: /:"},
        {R"({"version": 2, "locators": []})", "/version"},
        {R"({"version": 1})", "'locators' is missing"},
        {with(loc, R"({"key": "k", "locations": [1]})"), "/locators/0/keys/0/locations/0"},
        {with(R"({"address": "Assets/AddressableAssets/A.json", "path": "../outside.json"})", ""), "/locators/0/locations/0/path"},
        {with(R"({"address": "/etc/passwd", "path": "a.json"})", ""), "/locators/0/locations/0/address"},
        {with(loc, R"({"key": 5, "locations": []})"), "/locators/0/keys/0/key"},
    };
    for (const auto& c : cases) {
        try {
            ParseCatalogJson(c.text, "catalog.json");
            // Reached only when the parser did not throw. An exception other than AssetError is
            // not caught below and fails the test as well.
            ADD_FAILURE() << "accepted: " << c.text;
        } catch (const AssetError& e) {
            const std::string what = e.what();
            EXPECT_NE(what.find("catalog.json"), std::string::npos) << what;
            EXPECT_NE(what.find(c.place), std::string::npos) << what << " (wanted " << c.place << ")";
        }
    }
}

TEST(AssetsCatalog, PlainRelativePaths) {
    // Refused are absolute paths, drive letters, backslashes, empty, "." or ".." segments and a
    // trailing slash. Even "a/./b", which stays inside the root, is refused, so one file cannot go
    // by two spellings.
    const std::pair<const char*, bool> cases[] = {
        {"Assets/AddressableAssets/Table/A.json", true},
        {"a", true},
        {"", false},
        {"/etc/passwd", false},
        {"../a", false},
        {"a/../../b", false},
        {"a/./b", false},
        {"a//b", false},
        {"a\\..\\b", false},
        {"C:/x", false},
        {"a/", false},
    };
    for (auto [path, plain] : cases) EXPECT_EQ(IsPlainRelativePath(path), plain) << path;
    // The explicit length keeps the embedded null. Passed as a plain C string, the text would end
    // at "a", which is accepted.
    EXPECT_FALSE(IsPlainRelativePath(std::string_view("a\0b", 3)));
}

TEST(AssetsCatalog, ContentRootOverrideThenEnvironment) {
    const char* saved = std::getenv("SUDSY_CONTENT");
    // Copied, because the pointer from getenv may no longer be valid once the variable is changed.
    const std::string keep = saved ? saved : "";
    setenv("SUDSY_CONTENT", "/from/env", 1);
    // The variable is set at this point, so this shows that the option wins over it.
    EXPECT_EQ(FindContentRoot("/from/option"), std::filesystem::path("/from/option"));
    EXPECT_EQ(FindContentRoot(), std::filesystem::path("/from/env"));
    unsetenv("SUDSY_CONTENT");
    EXPECT_EQ(FindContentRoot(), ExecutableFolder() / "content");
    // The variable is unset by now, so only a value that existed before needs putting back for
    // later tests in this process.
    if (saved) setenv("SUDSY_CONTENT", keep.c_str(), 1);
}

}  // namespace
