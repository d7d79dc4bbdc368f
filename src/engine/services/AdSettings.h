#pragma once
// What the ad network knows and how it behaves, from two files (formats in docs/formats.md):
//  - Settings/Ads.json in the content root: the application id and the ad unit ids of each
//    platform, for production and for test mode;
//  - the file of --ads-config: per format, the fill rate, the load latency, the error code of a
//    failed load, the length of the countdown and the reward.
// A file that does not fit gives errors that name the file and the place; the network then
// refuses every load (see AdNetwork), so the game runs on without ads.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class AdsMode { Test, Production };

// The ids of one platform in one mode.
struct AdUnitIds {
    std::string appId;
    std::string rewarded;
    std::string interstitial;
    std::string banner;
};

struct AdIdSettings {
    AdUnitIds production;     // the phone the game ships on
    AdUnitIds productionIOS;  // not used by the game; empty unless given
    AdUnitIds test;
    AdUnitIds testIOS;
};

struct AdFormatBehaviour {
    double fillRate = 1.0;        // chance that a load fills, 0..1
    double latencyMin = 0.5;      // seconds of real time a load takes, drawn in [min, max]
    double latencyMax = 1.5;
    int errorCode = 3;            // of a load that does not fill: 0 internal, 1 invalid request, 3 no fill
    double countdown = 0;         // rewarded: seconds until the reward; interstitial: until it may close
    std::string rewardType;       // rewarded only
    double rewardAmount = 0;
};

struct AdBehaviour {
    AdFormatBehaviour rewarded{1.0, 0.5, 1.5, 3, 15.0, "Revive", 1.0};
    AdFormatBehaviour interstitial{1.0, 0.5, 1.5, 3, 5.0, "", 0};
    AdFormatBehaviour banner{1.0, 0.5, 1.5, 3, 0, "", 0};
};

template <class T>
struct AdSettingsResult {
    T value;
    std::vector<std::string> errors;  // each names the source and the place
};

// `source` names the text in messages (usually its file name).
AdSettingsResult<AdIdSettings> ParseAdIdSettings(std::string_view text, std::string_view source);
AdSettingsResult<AdBehaviour> ParseAdBehaviour(std::string_view text, std::string_view source);
// A file that cannot be read is an error (AdNetwork treats a content root without an ids file as
// one without ads, and a named config that is not there as a mistake of whoever named it).
AdSettingsResult<AdIdSettings> LoadAdIdSettings(const std::filesystem::path& file);
AdSettingsResult<AdBehaviour> LoadAdBehaviour(const std::filesystem::path& file);

}  // namespace engine
