#pragma once
// The rectangle part of a UI node: anchors, pivot and size, as a canvas lays it out.
// The node's local position stays the one source of truth for where the pivot sits; the UI
// layout turns anchors and size into the rectangle drawn and hit-tested.
#include "engine/math/Vec.h"

namespace engine {

struct RectTransform {
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 sizeDelta{100, 100};  // size when the anchors meet; growth beyond the anchors otherwise
};

}  // namespace engine
