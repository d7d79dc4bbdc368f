#pragma once
// Frame-rate readings for the debug overlay.
namespace sudsy {

class FramesPerSecond {
public:
    // Smoothed over unscaled frame durations: DeltaTime += (dt - DeltaTime) * 0.1; 1 / DeltaTime.
    static int GetUnscaledFPS();
    // Frames over the scaled time of a 1.5 s window.
    static float GetRealtimeFPS();
    static void Reset();

    static inline float DeltaTime = 0;
    static inline float fpsByDeltatime = 1.5f;
    static inline float passedTime = 0;
    static inline int frameCount = 0;
    static inline float realtimeFPS = 0;
};

}  // namespace sudsy
