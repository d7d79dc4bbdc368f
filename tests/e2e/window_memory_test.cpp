/*
 * Checks that a window's place and size survive a trip through a preference store, and which icon
 * file is found for a program folder. The geometry is saved to an in-memory store, and then one
 * key is spoiled in different ways; each time, loading must give nothing at all and not a partly
 * filled result. The icon test builds up a folder tree on disk step by step, so the order in which
 * the files appear shows which place wins.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "app/WindowMemory.h"
#include "engine/device/MemoryPreferenceStore.h"

namespace sudsy::app {
namespace {

TEST(WindowMemory, KeepsThePlaceUnderItsOwnKeysAndIgnoresWhatIsIncomplete) {
    engine::MemoryPreferenceStore store;
    EXPECT_FALSE(LoadWindowGeometry(store)) << "nothing remembered yet";
    SaveWindowGeometry(store, {-30, 40, 600, 1000});
    EXPECT_EQ(store.GetInt("WindowX"), -30);
    EXPECT_EQ(store.GetInt("WindowH"), 1000);
    ASSERT_TRUE(LoadWindowGeometry(store));
    EXPECT_EQ(*LoadWindowGeometry(store), (engine::WindowGeometry{-30, 40, 600, 1000}));

    // The refused save must leave the earlier values alone, so the width is still 600 and not 0.
    SaveWindowGeometry(store, {0, 0, 0, 0});  // a window that never had a size is not kept
    EXPECT_EQ(store.GetInt("WindowW"), 600);

    store.SetString("WindowY", "top");
    EXPECT_FALSE(LoadWindowGeometry(store)) << "a key of the wrong type";
    // The store itself accepts this number, but it is beyond a 32-bit int, whose largest value is
    // 2147483647. The other three keys are still good, so WindowY alone decides.
    store.SetInt("WindowY", 5000000000LL);
    EXPECT_FALSE(LoadWindowGeometry(store)) << "a place on no desktop";
    store.DeleteKey("WindowY");
    EXPECT_FALSE(LoadWindowGeometry(store)) << "a key missing";
}

TEST(WindowMemory, FindsTheIconInTheBuildTreeOrTheInstalledTheme) {
    namespace fs = std::filesystem;
    // The process id keeps test processes running at the same time out of each other's folders.
    const fs::path root = fs::temp_directory_path() / ("sudsy-icon-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" + std::to_string(getpid()));
    const fs::path apps = fs::path("icons") / "hicolor" / "128x128" / "apps";
    const std::string name = std::string(kDesktopId) + ".png";
    fs::create_directories(root / "bin");
    EXPECT_TRUE(FindWindowIcon(root / "bin").empty());
    fs::create_directories(root / "share" / apps);
    std::ofstream(root / "share" / apps / name) << "png";
    EXPECT_EQ(FindWindowIcon(root / "bin"), root / "share" / apps / name);
    fs::create_directories(root / "bin" / apps);
    std::ofstream(root / "bin" / apps / name) << "png";
    EXPECT_EQ(FindWindowIcon(root / "bin"), root / "bin" / apps / name) << "the build tree's own comes first";
    fs::remove_all(root);
}

}  // namespace
}  // namespace sudsy::app
