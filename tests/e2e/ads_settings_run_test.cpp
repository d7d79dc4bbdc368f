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

// Five minutes of a bot's play with an ad network that never fills: the revive offers time out,
// every load fails, and nothing of it is a fault.
TEST(AdsSettingsRun, AnAdNetworkThatNeverFillsLeavesNoErrors) {
    e2e::TempDir dir("ads_nofill");
    std::ofstream(dir.path / "fill0.json")
        << R"({"rewarded": {"fillRate": 0}, "interstitial": {"fillRate": 0}, "banner": {"fillRate": 0}})";
    const auto r = e2e::RunSudsy({"--headless", "--autoplay", "--seconds", "300", "--seed", "7", "--data-dir",
                                  (dir.path / "data").string(), "--ads-config", "fill0.json", "--log", "run.log"},
                                 dir.path);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("\"errors\":0,"), std::string::npos) << r.out;
    const std::string log = e2e::Slurp(dir.path / "run.log");
    EXPECT_NE(log.find("Rewarded Ad FailedToLoad: 3. No fill"), std::string::npos);
    EXPECT_NE(log.find("TopBanner Ad Failed To Load : 3. No fill"), std::string::npos);
    // Every warning is a revive offer's ad that did not come in time.
    size_t warnings = 0, timeOuts = 0;
    for (size_t at = log.find("warning "); at != std::string::npos; at = log.find("\nwarning ", at + 1)) ++warnings;
    for (size_t at = log.find("Loading over 5 scends, Time Out!!"); at != std::string::npos;
         at = log.find("Loading over 5 scends, Time Out!!", at + 1))
        ++timeOuts;
    EXPECT_GT(timeOuts, 0u) << "the bot never asked for a revive";
    EXPECT_EQ(warnings, timeOuts) << log;
}

}  // namespace
