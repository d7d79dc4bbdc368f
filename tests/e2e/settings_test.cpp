// Settings/App.json: good values land, bad ones keep their defaults with a message naming the key.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <fstream>
#include <sstream>
#include <string>

#include "engine/device/AppSettings.h"
#include "e2e/RunSudsy.h"
#include "support/CaseName.h"

using engine::AppSettings;
using engine::ParseAppSettings;

namespace {

// Each value differs from its default, so a key that was read but not stored would show up here.
TEST(AppSettingsParse, EveryKeyLands) {
    const auto r = ParseAppSettings(
        R"({"version": "2.5.1", "packageId": "com.example.bath_time", "reviewStorePage": "https://example.org/r"})",
        "App.json");
    EXPECT_TRUE(r.errors.empty());
    EXPECT_EQ(r.settings.version, "2.5.1");
    EXPECT_EQ(r.settings.packageId, "com.example.bath_time");
    EXPECT_EQ(r.settings.reviewStorePage, "https://example.org/r");
}

TEST(AppSettingsParse, AnEmptyObjectIsTheDefaults) {
    const auto r = ParseAppSettings("{}", "App.json");
    EXPECT_TRUE(r.errors.empty());
    // The version is compared with a default-made AppSettings instead of a literal, so this test
    // need not change when the version does.
    const AppSettings defaults;
    EXPECT_EQ(r.settings.version, defaults.version);
    EXPECT_EQ(r.settings.packageId, "games.sudsy.bathtime");
    EXPECT_EQ(r.settings.reviewStorePage, "");
}

// One faulty settings text and the complete message it must give. The whole message is compared,
// so its wording, quotes and kept default are part of what is tested.
struct Bad {
    const char* text;
    const char* error;
};

class AppSettingsBad : public ::testing::TestWithParam<Bad> {};

// Each text has just one fault, hence exactly one message. The size check is an ASSERT because
// errors[0] must not be read from an empty list.
TEST_P(AppSettingsBad, KeepsTheDefaultAndNamesTheKey) {
    const auto r = ParseAppSettings(GetParam().text, "App.json");
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_EQ(r.errors[0], GetParam().error);
    EXPECT_EQ(r.settings.packageId, "games.sudsy.bathtime");
    EXPECT_EQ(r.settings.reviewStorePage, "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AppSettingsBad,
    ::testing::Values(
        Bad{"{", "App.json: not valid JSON at byte 2; using the default settings"},
        Bad{"[1]", "App.json: the settings are a JSON object; using the defaults"},
        Bad{R"({"packageId": "no dots"})",
            R"(App.json: "packageId" must be a package identifier such as "games.sudsy.bathtime", not "no dots"; keeping "games.sudsy.bathtime")"},
        Bad{R"({"packageId": "a..b"})",
            R"(App.json: "packageId" must be a package identifier such as "games.sudsy.bathtime", not "a..b"; keeping "games.sudsy.bathtime")"},
        Bad{R"({"reviewStorePage": "file:///etc/passwd"})",
            R"(App.json: "reviewStorePage" must be empty or an https:// or market:// address, not "file:///etc/passwd"; keeping "")"},
        Bad{R"({"reviewStorePage": "https://a b"})",
            R"(App.json: "reviewStorePage" must be empty or an https:// or market:// address, not "https://a b"; keeping "")"},
        Bad{R"({"packageId": 7})",
            R"(App.json: "packageId" must be a package identifier such as "games.sudsy.bathtime", not 7; keeping "games.sudsy.bathtime")"},
        Bad{R"({"adUnit": "x"})", R"(App.json: unknown key "adUnit" ignored)"}),
    [](const auto& info) { return testsupport::CaseName(info.index, info.param.text); });

TEST(AppSettingsParse, ABadVersionKeepsTheBuildsVersion) {
    // An empty version is an error, whereas an empty reviewStorePage is a valid value.
    const auto r = ParseAppSettings(R"({"version": ""})", "App.json");
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_EQ(r.settings.version, AppSettings().version);
}

TEST(AppSettingsLoad, NoFileIsTheDefaultsWithoutComplaint) {
    // A file that isn't there is a normal case and gives no message, unlike one that is there but
    // can't be parsed.
    const auto r = engine::LoadAppSettings("/nonexistent/Settings/App.json");
    EXPECT_TRUE(r.errors.empty());
    EXPECT_EQ(r.settings.packageId, "games.sudsy.bathtime");
}

TEST(AppSettingsRun, ABrokenSettingsFileIsLoggedAndTheRunGoesOn) {
    e2e::TempDir dir("settings");
    // The folders have to be made first, because opening an ofstream creates the file but not the
    // folders above it.
    std::filesystem::create_directories(dir.path / "content" / "Settings");
    std::ofstream(dir.path / "content" / "Settings" / "App.json") << R"({"packageId": "x", "reviewStorePage": ""})";
    // The content path is relative to the working folder, and the log names the file by that same
    // relative path.
    const auto r = e2e::RunSudsy({"--headless", "--frames", "5", "--content", "content", "--log", "run.log"}, dir.path);
    EXPECT_EQ(r.status, 0);
    const std::string log = e2e::Slurp(dir.path / "run.log");
    // "x" has no dot and so is no package identifier. The empty reviewStorePage beside it is
    // allowed, so packageId is the key to look for.
    EXPECT_NE(log.find("content/Settings/App.json: \"packageId\" must be"), std::string::npos);
    // The content folder holds nothing else, so the game logs what it misses too; the summary
    // counts every error line of the log.
    size_t errors = 0;
    std::istringstream lines(log);
    // rfind with position 0 only matches at the start of the line, so a line that mentions "error
    // " further on is not counted.
    for (std::string line; std::getline(lines, line);) errors += line.rfind("error ", 0) == 0 ? 1 : 0;
    EXPECT_NE(r.out.find(fmt::format("\"errors\":{}", errors)), std::string::npos) << r.out << log;
}

}  // namespace
