// The renderer's asset kinds as the asset store calls them: by extension, with the file's bytes,
// and for manifest addresses with the entry name.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/assets/AssetStore.h"
#include "engine/render/RenderAssetKinds.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/text/Font.h"

namespace {

using namespace engine;

// Stands in for the asset store: reads the whole file as raw bytes and takes the name from the
// file's stem. The entry stays empty for a plain file and is given only for a manifest that holds
// several assets.
AssetSource Source(const std::filesystem::path& file, std::string address, std::string entry = {}) {
    AssetSource src;
    src.path = file;
    src.address = std::move(address);
    src.name = file.stem().string();
    src.entry = std::move(entry);
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    src.bytes = ss.str();
    return src;
}

const std::filesystem::path kContent = std::filesystem::path(SUDSY_SOURCE_DIR) / "content";

TEST(RenderAssetKinds, AtlasDecodesAtTheScaleAskedAtLoadTime) {
    float scale = 1;
    // The lambda captures scale by reference, so the later assignment reaches the same kind
    // without building a second one.
    const AssetKind kind = SpriteAtlasKind([&] { return scale; });
    EXPECT_EQ(kind.name, "SpriteAtlas");
    EXPECT_EQ(kind.extensions, (std::vector<std::string>{".spriteatlas"}));
    auto src = Source(kContent / "Assets/AddressableAssets/Demo/Demo.spriteatlas",
                      "Assets/AddressableAssets/Demo/Demo.spriteatlas");
    ASSERT_TRUE(kind.prepare);
    // What prepare returns must be in src.prepared before decode runs. It is called again after
    // the scale changes, so that the second decode works from 0.5 and not from the earlier value.
    src.prepared = kind.prepare();
    auto full = std::dynamic_pointer_cast<SpriteAtlas>(kind.decode(src));
    scale = 0.5f;
    src.prepared = kind.prepare();
    auto half = std::dynamic_pointer_cast<SpriteAtlas>(kind.decode(src));
    ASSERT_TRUE(full && half);
    // Only the pixels shrink: a sprite 101 pixels wide would come to 50.5, so either rounding
    // passes. The reference size must stay the same at both scales, or layouts would change with
    // the texture scale.
    EXPECT_NEAR(half->GetSprite("Tub")->width, full->GetSprite("Tub")->width / 2, 1);
    EXPECT_NEAR(half->GetSprite("Tub")->ReferenceSize().x, full->GetSprite("Tub")->ReferenceSize().x, 2);
}

TEST(RenderAssetKinds, FontAddressesOfTheManifestGiveTheirChain) {
    const AssetKind kind = FontKind();
    const auto manifest = kContent / "Fonts/Fonts.locations.json";
    // The bytes and the address are the same for all three, so only the entry tells the fonts
    // apart. Two faces or more show that a chain came back and not a single font.
    for (const char* entry : {"mini-wakuwaku", "sjis_sp_setofont", "FZHei"}) {
        auto font = std::dynamic_pointer_cast<Font>(
            kind.decode(Source(manifest, "Assets/AddressableAssets/TMProFont/sjis_sp_setofont.asset", entry)));
        ASSERT_TRUE(font) << entry;
        EXPECT_GE(font->FaceCount(), 2u);
    }
    // An entry the manifest lacks raises AssetError; a null result would not pass here.
    EXPECT_THROW(kind.decode(Source(manifest, "Assets/AddressableAssets/Font/Nope.ttf", "Nope")), AssetError);
    // A plain font file is one face.
    auto plain = std::dynamic_pointer_cast<Font>(
        kind.decode(Source("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "Assets/AddressableAssets/Font/DejaVuSans.ttf")));
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->FaceCount(), 1u);
    EXPECT_GE(plain->FaceFor(U'A'), 0);
}

}  // namespace
