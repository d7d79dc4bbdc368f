/*
 * Keeps key edges and pointer samples for one frame, until BeginFrame clears them, while held keys
 * and the last pointer position carry over.
 */
#include "engine/core/Input.h"

namespace engine {

void Input::BeginFrame() {
    down_.fill(false);
    up_.fill(false);
    pointer_.clear();
}

void Input::SetKey(Key key, bool down) {
    const size_t i = Index(key);
    if (i >= kKeys) return;
    // An edge needs a change of held_, so a repeated down while held adds none.
    if (down && !held_[i]) down_[i] = true;
    if (!down && held_[i]) up_[i] = true;
    held_[i] = down;
}

void Input::AddPointer(const PointerSample& sample) {
    pointer_.push_back(sample);
    pointerPosition_ = sample.screen;
}

}  // namespace engine
