// The window's icon: the shipped PNG is taken without a word; a missing or unreadable file is
// one warning in the engine's log naming the file, and the window opens all the same.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/platform/SdlPlatform.h"
#include "support/EngineFixture.h"
#include "support/TempFolder.h"

namespace {

class WindowIcon : public testsupport::EngineTest {
protected:
    // The warnings of one window opened with `icon`.
    std::string WarningsOpeningWith(const std::filesystem::path& icon) {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_RENDER_DRIVER", "software", 1);
        Log().lines.clear();
        std::string error;
        auto window = engine::SdlPlatform::Create({{1080, 1920}, "test", true, std::nullopt}, error, {std::nullopt, icon});
        EXPECT_TRUE(window) << error;
        std::string warnings;
        for (const auto& l : Log().lines)
            if (l.level != engine::LogLevel::Info) warnings += l.text + "\n";
        return warnings;
    }
};

TEST_F(WindowIcon, TheShippedIconIsTakenAndABadOneIsOneWarningNamingTheFile) {
    const auto shipped = std::filesystem::path(SUDSY_BINARY_DIR) / "icons/hicolor/128x128/apps/io.github.sudsy.Sudsy.png";
    ASSERT_TRUE(std::filesystem::exists(shipped)) << shipped;
    EXPECT_EQ(WarningsOpeningWith(shipped), "");

    const auto folder = testsupport::ProcessTempFolder("icon");
    std::filesystem::create_directories(folder);
    const auto notAPicture = folder / "icon.png";
    std::ofstream(notAPicture) << "not a picture";
    const auto missing = folder / "missing.png";
    for (const auto& bad : {notAPicture, missing}) {
        const std::string warnings = WarningsOpeningWith(bad);
        EXPECT_EQ(warnings.rfind("Window: cannot read the icon '" + bad.string() + "' (", 0), 0u) << warnings;
        EXPECT_NE(warnings.find("); the window keeps the system's own icon\n"), std::string::npos) << warnings;
        EXPECT_EQ(warnings.find('\n'), warnings.size() - 1) << "one line: " << warnings;
    }
    std::filesystem::remove_all(folder);
}

}  // namespace
