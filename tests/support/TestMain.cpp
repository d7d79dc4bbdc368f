#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    // Whatever a test forgets to point elsewhere lands in a data home of this run's own, never
    // in the player's real data folder or cache; it goes when the run ends.
    const auto home = std::filesystem::temp_directory_path() / ("sudsy-test-home-" + std::to_string(::getpid()));
    std::filesystem::create_directories(home);
    ::setenv("XDG_DATA_HOME", home.c_str(), 1);
    // Nor in the user's cache: rasterised art is kept there between runs.
    ::setenv("XDG_CACHE_HOME", (home / "cache").c_str(), 1);
    const int result = RUN_ALL_TESTS();
    std::error_code ec;
    std::filesystem::remove_all(home, ec);
    return result;
}
