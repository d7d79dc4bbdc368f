// fuzz-seeds: content/Settings/Ads.json fuzz/seeds/ads_settings/*.json
// Both ad settings readers take any bytes: errors name the source, what is read stays in range.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/services/AdSettings.h"

// Gives the same bytes to the ad id reader and the ad behaviour reader, and traps when either
// breaks a promise, which the fuzzer records as a crash.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto ids = engine::ParseAdIdSettings(text, "fuzz.json");
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    for (const auto& e : ids.errors)
        if (e.rfind("fuzz.json: ", 0) != 0) __builtin_trap();
    const auto behaviour = engine::ParseAdBehaviour(text, "fuzz.json");
    for (const auto& e : behaviour.errors)
        if (e.rfind("fuzz.json: ", 0) != 0) __builtin_trap();
    // Checked even when errors were reported. The negated form also traps on NaN, which fails
    // every comparison.
    for (const auto* f : {&behaviour.value.rewarded, &behaviour.value.interstitial, &behaviour.value.banner}) {
        if (!(f->fillRate >= 0 && f->fillRate <= 1)) __builtin_trap();
        if (!(f->latencyMin >= 0 && f->latencyMin <= f->latencyMax && f->latencyMax <= 600)) __builtin_trap();
        if (f->errorCode < 0 || f->errorCode > 3) __builtin_trap();
    }
    return 0;
}
