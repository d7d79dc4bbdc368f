#pragma once
// The ad network on the demo screen: F1 shows a rewarded ad, F2 an interstitial, F12 shows or
// hides the top banner (each loaded ahead, and again after it has been shown).
namespace engine {
class Node;
}

namespace sudsy::app {

void AddDemoAds(engine::Node* canvas);

}  // namespace sudsy::app
