#pragma once
// The plain records of the ad network's calls and events: requests, errors, rewards, paid
// values, response information, adapter statuses and banner sizes.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace engine {

enum class AdFormat { Rewarded, Interstitial, Banner };

// Error codes of a failed load.
enum class AdErrorCode : int { Internal = 0, InvalidRequest = 1, Network = 2, NoFill = 3 };
// Error codes of a failed show.
enum class AdShowErrorCode : int { Internal = 0, AlreadyUsed = 1, NotReady = 2, AnotherAdShowing = 3 };

// A load request. The desktop network reads neither keywords nor extras; they exist so callers
// build requests as they would for a phone's network.
struct AdRequest {
    std::vector<std::string> keywords;
    std::map<std::string, std::string> extras;
};

struct AdError {
    int code = 0;
    std::string message;
    int GetCode() const { return code; }
    const std::string& GetMessage() const { return message; }
    // "Code: 3, Message: No fill", the form a log line takes.
    std::string ToString() const;
};

struct Reward {
    std::string type;
    double amount = 0;
};

// What an impression earned, in millionths of the currency.
struct AdValue {
    int64_t valueMicros = 0;
    std::string currencyCode = "USD";
    std::string ToString() const;
};

// Where an ad came from.
struct ResponseInfo {
    std::string responseId;
    std::string adapterClassName;
    std::string GetResponseId() const { return responseId; }
    // A one-line JSON-like description, as a phone's network prints it.
    std::string ToString() const;
};

struct AdapterStatus {
    enum class State { NotReady = 0, Ready = 1 };
    State initializationState = State::NotReady;
    std::string description;
    int latencyMillis = 0;
};
const char* AdapterStateName(AdapterStatus::State state);

struct InitializationStatus {
    // Adapter class name -> status.
    std::map<std::string, AdapterStatus> adapterStatusMap;
};

// A banner's size in density-independent pixels.
struct AdSize {
    int width = 320;
    int height = 50;
    // The anchored adaptive size for a portrait screen `widthDp` wide: that width, and a height
    // growing with it, from 50 to 90.
    static AdSize GetPortraitAnchoredAdaptiveBannerAdSizeWithWidth(int widthDp);
};

enum class AdPosition { Top, Bottom };

}  // namespace engine
