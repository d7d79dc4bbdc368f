/*
 * Derives two frame rates from the engine's frame times in shared static state; each getter
 * advances its own part, so call it once per frame.
 */
#include "game/util/FramesPerSecond.h"

#include "engine/core/Engine.h"

namespace sudsy {

int FramesPerSecond::GetUnscaledFPS() {
    DeltaTime += (engine::Engine::Current().time().UnscaledDeltaTime() - DeltaTime) * 0.1f;
    return DeltaTime > 0 ? static_cast<int>(1.0f / DeltaTime) : 0;
}

float FramesPerSecond::GetRealtimeFPS() {
    ++frameCount;
    passedTime += engine::Engine::Current().time().DeltaTime();
    // Until the window fills, the last rate stands; 90 calls in 1.5 s give 60.
    if (passedTime >= fpsByDeltatime) {
        realtimeFPS = static_cast<float>(frameCount) / passedTime;
        passedTime = 0;
        frameCount = 0;
    }
    return realtimeFPS;
}

void FramesPerSecond::Reset() {
    DeltaTime = 0;
    passedTime = 0;
    frameCount = 0;
    realtimeFPS = 0;
}

}  // namespace sudsy
