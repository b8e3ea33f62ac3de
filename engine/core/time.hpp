#pragma once
// Frame clock, written by the scene's frame loop and read by everyone.
namespace qv {

struct Time {
    static inline float deltaTime = 0.f;
    static inline float smoothDeltaTime = 0.f;
    static inline float fixedDeltaTime = 0.02f;
    static inline float time = 0.f;             // game time since the scene started
    static inline float fixedTime = 0.f;
    static inline float unscaledTime = 0.f;
    // The clocks themselves, which the float fields above read. They add up in double: a float
    // clock past a few hours rounds every frame's step (at 65536 s a 1/60 s frame counts as
    // 0.0156 s and a 0.02 s step as 0.0234 s), so the fixed clock runs ahead of the frame's and
    // every wait started in a fixed step grows longer the longer the game runs.
    static inline double timeAsDouble = 0.0;
    static inline double fixedTimeAsDouble = 0.0;
    static inline double unscaledTimeAsDouble = 0.0;
    static inline float timeScale = 1.f;
    static inline double realtimeSinceStartup = 0.0;  // game time when headless
    static inline long frameCount = 0;
    static inline long fixedStepCount = 0;
    static inline bool inFixedTimeStep = false;
    static void Reset() {
        deltaTime = smoothDeltaTime = 0.f;
        fixedDeltaTime = 0.02f;
        time = fixedTime = unscaledTime = 0.f;
        timeAsDouble = fixedTimeAsDouble = unscaledTimeAsDouble = 0.0;
        timeScale = 1.f;
        realtimeSinceStartup = 0.0;
        frameCount = fixedStepCount = 0;
        inFixedTimeStep = false;
    }
};

}  // namespace qv
