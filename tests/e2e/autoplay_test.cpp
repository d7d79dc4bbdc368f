// --autoplay through the real executable, headless: the bot gets through the screens into plays,
// its skill shows in how it plays, and an autoplayed run repeats exactly for the same seed.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/CommandLine.h"
#include "e2e/RunSudsy.h"

namespace {

struct Autoplayed {
    nlohmann::json summary;
    std::string err;
};

Autoplayed Autoplay(const e2e::TempDir& dir, const std::string& name, const std::vector<std::string>& autoplay,
                    const std::string& seed, const std::string& seconds = "120") {
    std::vector<std::string> args = {"--headless", "--seed", seed, "--seconds", seconds, "--lang", "en",
                                     "--data-dir", name};
    args.insert(args.end(), autoplay.begin(), autoplay.end());
    const auto r = e2e::RunSudsy(args, dir.path);
    EXPECT_EQ(r.status, 0) << r.err;
    Autoplayed a;
    a.summary = nlohmann::json::parse(r.out, nullptr, false);
    a.err = r.err;
    return a;
}

// Error lines other than those the game writes at that level by design.
std::string UnexpectedErrors(const std::string& err) {
    std::string found;
    std::istringstream lines(err);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("[error] ", 0) == 0 && e2e::ByDesignErrors(line) == 0) found += line + "\n";
    return found;
}

TEST(Autoplay, PlaysAndTheSameSeedGivesTheSameTrace) {
    e2e::TempDir dir("autoplay_trace");
    const Autoplayed first = Autoplay(dir, "data-first", {"--autoplay"}, "7");
    const Autoplayed again = Autoplay(dir, "data-again", {"--autoplay"}, "7");
    const Autoplayed other = Autoplay(dir, "data-other", {"--autoplay"}, "11");
    for (const Autoplayed* run : {&first, &again, &other}) {
        ASSERT_TRUE(run->summary.is_object()) << run->err;
        EXPECT_GE(run->summary["plays"].get<int>(), 1) << run->summary.dump();
        EXPECT_EQ(UnexpectedErrors(run->err), "");
        EXPECT_EQ(run->summary["errors"], 0) << run->summary.dump();
    }
    EXPECT_EQ(first.summary["trace"], again.summary["trace"]) << first.summary.dump() << "\n" << again.summary.dump();
    EXPECT_EQ(first.summary["score"], again.summary["score"]);
    EXPECT_NE(first.summary["trace"], other.summary["trace"]);
}

// A bot that never presses in time loses quickly and is taken through the loss, the popups and
// into the next play; one that always does is still in its first play two minutes on, scoring.
TEST(Autoplay, SkillDecidesHowThePlayGoes) {
    e2e::TempDir dir("autoplay_skill");
    const Autoplayed clumsy = Autoplay(dir, "clumsy", {"--autoplay", "0"}, "7");
    const Autoplayed sharp = Autoplay(dir, "sharp", {"--autoplay", "1"}, "7");
    ASSERT_TRUE(clumsy.summary.is_object() && sharp.summary.is_object()) << clumsy.err << sharp.err;
    EXPECT_GE(clumsy.summary["plays"].get<int>(), 2) << clumsy.summary.dump();
    EXPECT_EQ(sharp.summary["plays"], 1) << sharp.summary.dump();
    EXPECT_EQ(sharp.summary["stage"], "GamePlay") << sharp.summary.dump();
    EXPECT_GE(sharp.summary["score"].get<int>(), 30) << sharp.summary.dump();
}

TEST(Autoplay, SkillIsOptionalAndChecked) {
    using sudsy::app::ParseCommandLine;
    struct Case {
        std::vector<std::string> args;
        double skill;  // < 0: refused
    };
    const Case cases[] = {
        {{"--autoplay"}, 0.8},
        {{"--autoplay", "--headless"}, 0.8},
        {{"--autoplay", "0.25", "--headless"}, 0.25},
        {{"--autoplay", "0"}, 0},
        {{"--autoplay", "1"}, 1},
        {{"--autoplay", "1.5"}, -1},
        {{"--autoplay", "-0.1"}, -1},
        {{"--autoplay", "fast"}, -1},
    };
    for (const Case& c : cases) {
        const auto parsed = ParseCommandLine(c.args);
        const std::string what = c.args.size() > 1 ? c.args[1] : "(none)";
        if (c.skill < 0) {
            EXPECT_NE(parsed.error, "") << what;
        } else {
            EXPECT_EQ(parsed.error, "") << what;
            ASSERT_TRUE(parsed.options.autoplay) << what;
            EXPECT_DOUBLE_EQ(*parsed.options.autoplay, c.skill) << what;
        }
    }
    EXPECT_FALSE(ParseCommandLine({"--headless"}).options.autoplay);
    EXPECT_NE(sudsy::app::HelpText().find("--autoplay [SKILL]"), std::string::npos);
}

}  // namespace
