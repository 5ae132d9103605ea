#pragma once
// The clock of the running app and the `Time` view of it that game code reads.

#include <cstdint>

namespace Engine {

// Game time is a sum of single-precision frame times kept in a double. A wait, a delayed call, a
// timed destroy or a sound that ends "at" a time compares against such a sum, so each comparison
// allows this much slack: without it "2 s at 60 frames a second" could slip by a frame.
inline constexpr double kTimeSlack = 1e-9;

struct Clock {
    double time = 0.0;          // game time: scaled, capped frame times added up
    double unscaledTime = 0.0;  // capped frame times added up, ignoring the scale
    double realtime = 0.0;      // wall time of the host (the simulated clock when headless)
    double fixedTime = 0.0;     // game time of the last fixed step
    float deltaTime = 0.f;      // scaled frame time of the current frame
    float unscaledDeltaTime = 0.f;
    float timeScale = 1.f;
    float fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 1.f / 3.f;
    bool inFixedStep = false;
    uint64_t frameCount = 0;
};

// Static view of the current runtime's clock, in the engine's usual names.
class Time {
public:
    static float deltaTime();  // the fixed step inside FixedUpdate and the physics step
    static float unscaledDeltaTime();
    static float time();
    static float unscaledTime();
    static float realtimeSinceStartup();
    static float fixedDeltaTime();
    static float timeScale();
    static void SetTimeScale(float scale);
    static uint64_t frameCount();
};

}  // namespace Engine
