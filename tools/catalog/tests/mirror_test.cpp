// Mirroring the source content into the runtime root: copies what changed, removes what it
// copied earlier and the source lost, and never touches files other tools generated.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "Mirror.h"

namespace {

namespace fs = std::filesystem;

// A source and a root side by side in a temporary folder named after the process, so test
// processes running at once do not share files. Whatever an earlier process with the same id left
// there is cleared first, and the folder goes when the test ends.
struct Folders {
    fs::path base = fs::temp_directory_path() / ("sudsy-mirror-" + std::to_string(::getpid()));
    fs::path source = base / "content", root = base / "build-content";
    Folders() {
        fs::remove_all(base);
        fs::create_directories(source);
        fs::create_directories(root);
    }
    ~Folders() { fs::remove_all(base); }
    static void Write(const fs::path& p, const std::string& text) {
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::trunc) << text;
    }
    static std::string Read(const fs::path& p) {
        std::ifstream in(p);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
};

TEST(CatalogMirror, CopiesChangesAndRemovesOnlyWhatItCopied) {
    Folders f;
    f.Write(f.source / "Assets/AddressableAssets/Table/A.json", "a1");
    f.Write(f.source / "Scenes/Game.scene", "{}");
    f.Write(f.source / "CMakeLists.txt", "# build file");
    f.Write(f.source / ".hidden/x", "x");
    // Lies only in the root, so no run lists it in .mirrored and none may remove it.
    f.Write(f.root / "Assets/AddressableAssets/Music/Sound/Gen.wav", "generated");
    f.Write(f.base / "outside.txt", "keep me");

    auto first = catalogtool::Mirror(f.source, f.root, {"CMakeLists.txt"});
    EXPECT_TRUE(first.problems.empty());
    // A.json and Game.scene; CMakeLists.txt is on the skip list and .hidden/x has a part that
    // starts with a dot.
    EXPECT_EQ(first.copied, 2u);
    EXPECT_EQ(f.Read(f.root / "Assets/AddressableAssets/Table/A.json"), "a1");
    EXPECT_FALSE(fs::exists(f.root / "CMakeLists.txt"));
    EXPECT_FALSE(fs::exists(f.root / ".hidden/x"));

    auto again = catalogtool::Mirror(f.source, f.root, {"CMakeLists.txt"});
    EXPECT_EQ(again.copied, 0u);  // nothing changed

    // The text grows from 2 to 10 bytes, so the size alone shows the change even if both writes
    // got the same time.
    f.Write(f.source / "Assets/AddressableAssets/Table/A.json", "a2, longer");
    fs::remove(f.source / "Scenes/Game.scene");
    // A damaged list must not reach outside the root.
    std::ofstream(f.root / ".mirrored", std::ios::app) << "../outside.txt\n";
    auto third = catalogtool::Mirror(f.source, f.root, {"CMakeLists.txt"});
    EXPECT_EQ(third.copied, 1u);
    // Just Game.scene, which the list names and the source lost. Had the ../outside.txt line been
    // followed, the count would be 2 and the file beside the root gone.
    EXPECT_EQ(third.removed, 1u);
    EXPECT_EQ(f.Read(f.root / "Assets/AddressableAssets/Table/A.json"), "a2, longer");
    EXPECT_FALSE(fs::exists(f.root / "Scenes/Game.scene"));
    EXPECT_EQ(f.Read(f.root / "Assets/AddressableAssets/Music/Sound/Gen.wav"), "generated");
    EXPECT_EQ(f.Read(f.base / "outside.txt"), "keep me");
}

}  // namespace
