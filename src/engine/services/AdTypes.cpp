/*
 * Formats the ad records as text for display and works out the adaptive banner size.
 */
#include "engine/services/AdTypes.h"

#include <algorithm>

#include <fmt/format.h>

#include "engine/services/AdObjects.h"

namespace engine {

std::string AdError::ToString() const { return fmt::format("Code: {}, Message: {}", code, message); }

std::string AdValue::ToString() const { return fmt::format("{} {} micros", valueMicros, currencyCode); }

std::string ResponseInfo::ToString() const {
    // Doubled braces are fmt's escape for literal ones.
    return fmt::format("{{ \"Response ID\": \"{}\", \"Mediation Adapter Class Name\": \"{}\" }}", responseId,
                       adapterClassName);
}

std::string AdEventArgs::ToString() const {
    return fmt::format("AdEventArgs {{ adUnitId: {}, responseId: {} }}", adUnitId, responseId);
}

const char* AdapterStateName(AdapterStatus::State state) {
    return state == AdapterStatus::State::Ready ? "Ready" : "NotReady";
}

AdSize AdSize::GetPortraitAnchoredAdaptiveBannerAdSizeWithWidth(int widthDp) {
    const int width = std::max(widthDp, 1);
    // Integer arithmetic scales the 320 x 50 shape, then limits the height: 411 wide gives 20550 /
    // 320 = 64, 100 gives 15 and is raised to 50, and 576 or more gives 90.
    return {width, std::clamp(width * 50 / 320, 50, 90)};
}

}  // namespace engine
