/*
 * Hands over the injected events oldest first, appending to out and emptying the queue.
 */
#include "engine/platform/HeadlessPlatform.h"

namespace engine {

void HeadlessPlatform::PollEvents(std::vector<PlatformEvent>& out) {
    while (!queue_.empty()) {
        out.push_back(queue_.front());
        queue_.pop_front();
    }
}

}  // namespace engine
