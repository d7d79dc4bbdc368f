// A run with broken ad settings says what is wrong, where, and goes on without ads.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "e2e/RunSudsy.h"

namespace {

TEST(AdsSettingsRun, ABrokenAdsConfigIsNamedAndTheRunGoesOn) {
    struct Case {
        const char* name;
        const char* text;  // null: the file is not there
        const char* expect;
    } cases[] = {
        {"bad value", R"({"rewarded": {"fillRate": 2}})", R"(ads.json: "rewarded.fillRate" must be a number from 0 to 1, not 2)"},
        {"not json", "{", "ads.json: not valid JSON at byte"},
        {"missing", nullptr, "ads.json: cannot read the ad settings"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        e2e::TempDir dir("ads_settings");
        if (c.text) std::ofstream(dir.path / "ads.json") << c.text;
        const auto r = e2e::RunSudsy({"--headless", "--demo", "--frames", "120", "--data-dir", (dir.path / "data").string(),
                                      "--ads-config", "ads.json", "--log", "run.log"},
                                     dir.path);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.out.find("\"errors\":1,"), std::string::npos) << r.out;
        const std::string log = e2e::Slurp(dir.path / "run.log");
        EXPECT_NE(log.find(c.expect), std::string::npos) << log;
    }
}

}  // namespace
