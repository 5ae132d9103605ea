#pragma once
// The main thread's work queue. Outside SDKs answer on threads of their own; whatever such an
// answer must do to game objects it posts here, and the runtime runs it on the main thread at one
// fixed point of every frame (after input, before Update). Posting is safe from any thread.
//
// While no frames run (the app in the background, a full-screen ad over it) nothing is drained:
// the posted work waits, as it does on a device.

#include <cstddef>
#include <functional>

namespace Engine {

class MainThread {
public:
    static void Post(std::function<void()> work);

    // True on the thread that runs the frames.
    static bool IsCurrent();
    // The calling thread runs the frames from now on (the runtime takes it when it is made).
    static void Adopt();

    // Work posted and not yet run.
    static std::size_t Pending();

    // The frame's point: first the outside world's own work that is due by `realtime` (the
    // simulators' timers and worker threads, see platform/sim/SdkThreads.h), then every posted
    // piece, in the order posted. Work posted while draining runs in the same drain.
    static void FramePoint(double realtime);

    // What runs first at the frame point; the simulators install theirs on first use.
    using OutsideWork = void (*)(double realtime);
    static void SetOutsideWork(OutsideWork work);

    // Drops everything queued (a new launch starts with nothing left over from the last).
    static void Clear();
};

}  // namespace Engine
