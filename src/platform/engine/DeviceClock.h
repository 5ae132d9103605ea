#pragma once
// The device's calendar clock, as the SDKs and the layer read it (UTC seconds since the Unix epoch).
// In the headless host it is a fixed start plus the launch's simulated real time, so every run
// shows the same dates and waiting on the real-time clock ages what was stamped with it (an ad
// loaded, then four hours of `wait`, is four hours old).

namespace Engine {

struct DeviceClock {
    static constexpr double kStart = 1'780'272'000.0;  // 2026-06-01 00:00:00 UTC
    static double UtcNow();
};

}  // namespace Engine
