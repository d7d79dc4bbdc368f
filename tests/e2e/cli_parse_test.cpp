// The command line: good forms land in the options, bad ones give a message naming the option.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "support/CaseName.h"

using sudsy::app::AppOptions;
using sudsy::app::ParseCommandLine;
using sudsy::app::ScreenshotRequest;
using sudsy::app::ScreenSize;

namespace {

// One command line carries many options together, so this also shows that none of them swallows or
// overwrites its neighbour's value. The arguments start at the first option, without the program's
// name.
TEST(CommandLine, EveryOptionLandsInTheOptions) {
    // --frames stands here without --seconds because the parser refuses the two together.
    const auto r = ParseCommandLine({"--headless", "--size", "720x1280", "--lang", "zh-TW", "--data-dir", "/tmp/d",
                                     "--content", "/c", "--editor", "--seed", "42", "--script", "s.json", "--frames",
                                     "90", "--log", "l.txt", "--screenshot", "1.5:a.png", "--screenshot", "3:b/c.png",
                                     "--network", "carrier", "--demo", "--ads", "production", "--ads-config", "a.json"});
    // Fatal, because after a refusal the field checks below would only bury the message under
    // follow-on failures.
    ASSERT_EQ(r.error, "");
    const AppOptions& o = r.options;
    EXPECT_TRUE(o.headless);
    // The inner parentheses keep the comma between the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(o.size, (ScreenSize{720, 1280}));
    EXPECT_EQ(o.lang, "zh-TW");
    EXPECT_EQ(o.dataDir, "/tmp/d");
    EXPECT_EQ(o.contentDir, "/c");
    EXPECT_TRUE(o.editor);
    EXPECT_EQ(o.seed, 42u);
    EXPECT_EQ(o.scriptFile, "s.json");
    EXPECT_EQ(o.frames, 90);
    // An option left out stays empty instead of becoming zero.
    EXPECT_FALSE(o.seconds.has_value());
    EXPECT_EQ(o.logFile, "l.txt");
    // --screenshot may be repeated, unlike --seed, and the requests keep the order given. Each
    // value is split at its colon: "1.5:a.png" gives 1.5 and "a.png", and the slash in "b/c.png"
    // stays part of the file.
    EXPECT_EQ(o.screenshots, (std::vector<ScreenshotRequest>{{1.5, "a.png"}, {3, "b/c.png"}}));
    EXPECT_EQ(o.network, 1);
    EXPECT_TRUE(o.demo);
    // Comparing with true fails both when the option was lost and when it was read as test.
    EXPECT_EQ(o.adsProduction, true);
    EXPECT_EQ(o.adsConfig, "a.json");
    EXPECT_FALSE(o.help);
}

TEST(CommandLine, NothingGivenIsTheWindowedGameWithDefaults) {
    const auto r = ParseCommandLine({});
    ASSERT_EQ(r.error, "");
    EXPECT_FALSE(r.options.headless);
    EXPECT_FALSE(r.options.size.has_value());
    EXPECT_FALSE(r.options.network.has_value());
    // The seed has a real default of 0, where size, network and the ads choice stay empty.
    EXPECT_EQ(r.options.seed, 0u);
    // The parser leaves the ads choice open; the build's default comes from a separate function,
    // checked next.
    EXPECT_FALSE(r.options.adsProduction.has_value());
    // Only a Release build is what players get, so only it defaults to the production ad units.
    EXPECT_EQ(sudsy::app::DefaultAdsProduction(), SUDSY_TESTS_RELEASE_BUILD == 1);
}

// 0 is a valid rate meaning uncapped, so it must stay distinct from no rate given, which is empty.
TEST(CommandLine, FrameRateFollowsTheDisplayUnlessGiven) {
    EXPECT_FALSE(ParseCommandLine({}).options.fps.has_value());
    EXPECT_EQ(ParseCommandLine({"--fps", "0"}).options.fps, 0);
    EXPECT_EQ(ParseCommandLine({"--fps", "30"}).options.fps, 30);
}

// Asking for auto stores Auto, while leaving the option out stores nothing.
TEST(CommandLine, TheWindowPathIsAutoUnlessGiven) {
    EXPECT_FALSE(ParseCommandLine({}).options.renderer.has_value());
    EXPECT_EQ(ParseCommandLine({"--renderer", "gl"}).options.renderer, engine::WindowPathChoice::Gl);
    EXPECT_EQ(ParseCommandLine({"--renderer", "surface"}).options.renderer, engine::WindowPathChoice::Surface);
    EXPECT_EQ(ParseCommandLine({"--renderer", "auto"}).options.renderer, engine::WindowPathChoice::Auto);
    EXPECT_TRUE(ParseCommandLine({"--fixed-step"}).options.fixedStep);
}

TEST(CommandLine, NetworkNames) {
    const std::pair<const char*, int> cases[] = {{"none", 0}, {"carrier", 1}, {"lan", 2}};
    // A name that was refused would leave the option empty, which equals none of the numbers, not
    // even the 0 of "none".
    for (const auto& [name, value] : cases) EXPECT_EQ(ParseCommandLine({"--network", name}).options.network, value);
}

// A command line to be refused, with the whole message it must give.
struct Bad {
    std::vector<std::string> args;
    const char* error;
};

class CommandLineBad : public ::testing::TestWithParam<Bad> {};

// The message is compared in full, so rewording one in the parser means changing its case here
// too.
TEST_P(CommandLineBad, SaysWhatIsWrong) { EXPECT_EQ(ParseCommandLine(GetParam().args).error, GetParam().error); }

// The cases cover unknown options, missing, repeated and conflicting ones, and values at the edge
// of their range. "0x100" is a width of 0 by a height of 100, below the minimum of 1, and 99999 is
// above 16384. "nan" needs its own case because standard number parsing accepts it.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineBad,
    ::testing::Values(
        Bad{{"--fullscreen"}, "unknown option '--fullscreen' (see --help)"},
        Bad{{"headless"}, "unknown option 'headless' (see --help)"},
        Bad{{"--seed"}, "--seed needs a value: --seed N"},
        Bad{{"--seed", "-1"}, "--seed wants a whole number, not '-1'"},
        Bad{{"--seed", "1", "--seed", "2"}, "--seed is given more than once"},
        Bad{{"--frames", "10", "--seconds", "2"}, "give --frames or --seconds, not both"},
        Bad{{"--frames", "1.5"}, "--frames wants a whole number of frames, not '1.5'"},
        Bad{{"--seconds", "nan"}, "--seconds wants a number of seconds, not 'nan'"},
        Bad{{"--seconds", "-2"}, "--seconds wants a number of seconds, not '-2'"},
        Bad{{"--size", "1080"}, "--size wants WIDTHxHEIGHT in pixels (1 to 16384 each), such as 1080x1920, not '1080'"},
        Bad{{"--size", "0x100"}, "--size wants WIDTHxHEIGHT in pixels (1 to 16384 each), such as 1080x1920, not '0x100'"},
        Bad{{"--size", "100x99999"},
            "--size wants WIDTHxHEIGHT in pixels (1 to 16384 each), such as 1080x1920, not '100x99999'"},
        Bad{{"--lang", "en US"}, "--lang wants a locale such as en, ja, zh-TW or zh-CN, not 'en US'"},
        Bad{{"--network", "wifi"}, "--network wants none, carrier or lan, not 'wifi'"},
        Bad{{"--screenshot", "a.png"}, "--screenshot wants SECONDS:FILE, such as 2.5:shot.png, not 'a.png'"},
        Bad{{"--screenshot", "-1:a.png"}, "--screenshot wants SECONDS:FILE, such as 2.5:shot.png, not '-1:a.png'"},
        Bad{{"--screenshot", "2:"}, "--screenshot wants SECONDS:FILE, such as 2.5:shot.png, not '2:'"},
        Bad{{"--data-dir", ""}, "--data-dir must not be empty"},
        Bad{{"--ads", "live"}, "--ads wants test or production, not 'live'"},
        Bad{{"--ads-config", ""}, "--ads-config must not be empty"},
        Bad{{"--fps", "-1"}, "--fps wants frames a second from 0 (uncapped) to 10000, not '-1'"},
        Bad{{"--fps", "sixty"}, "--fps wants frames a second from 0 (uncapped) to 10000, not 'sixty'"},
        Bad{{"--renderer", "software"}, "--renderer wants auto, gl or surface, not 'software'"}),
    [](const auto& info) {
        // GoogleTest wants unique test names without dashes or spaces, so the joined arguments go
        // through CaseName together with the case's index.
        std::string args;
        // An empty argument is spelled out to stay visible: "--data-dir" with "" becomes
        // "--data-dir empty ".
        for (const auto& a : info.param.args) args += (a.empty() ? "empty" : a) + " ";
        return testsupport::CaseName(info.index, args);
    });

// The list is kept by hand, so a new option is checked only once it is added here. Placeholders
// are part of the text looked for, such as the N in "--seed N".
TEST(CommandLine, HelpListsEveryOption) {
    const std::string help = sudsy::app::HelpText();
    for (const char* o : {"--help", "--headless", "--size WxH", "--lang LOCALE", "--data-dir DIR", "--content DIR",
                          "--editor", "--seed N", "--script FILE", "--frames N", "--seconds S", "--log FILE",
                          "--screenshot T:FILE", "--network none|carrier|lan", "--demo", "--ads test|production",
                          "--ads-config FILE", "--fps N", "--renderer auto|gl|surface", "--fixed-step"})
        EXPECT_NE(help.find(o), std::string::npos) << o;
}

}  // namespace
