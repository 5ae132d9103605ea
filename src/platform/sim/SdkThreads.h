#pragma once
// How the simulated SDKs answer in time and on which thread, deterministically.
//
// A real SDK calls back later and often on a thread of its own. Here "later" is a delay on the
// simulated real-time clock, and "a thread of its own" is a real worker thread that the frame
// starts at one fixed point (the main thread's frame point, see engine/MainThread.h) and waits
// for there, so a run does the same thing every time while the layer still meets real threads.
// Code run off the main thread may only touch atomics or post to the main thread.

#include <functional>

#include "platform/engine/MainThread.h"

namespace Sim {

enum class Delivery {
    MainThread,  // the SDK was asked for main-thread delivery (or always answers there)
    Worker,      // the SDK answers on a thread of its own
};

// Runs `work` on a worker thread at the next frame point (the frame waits for it).
void OffMainThread(std::function<void()> work);

// Runs `work` once `seconds` of real (unscaled) time have passed, at the first frame point after
// that, on the main thread or on a worker as `delivery` says. Delays of zero run at the next frame
// point. Scheduled work dies with the launch.
void After(double seconds, std::function<void()> work, Delivery delivery = Delivery::MainThread);

// Scheduled and not yet run (timers and worker jobs), for tests.
int PendingSdkWork();

// The frame point's outside work: due timers, then the worker jobs (on one worker thread, waited
// for; jobs that a worker queues run in the same point). Installed on first use of the above.
void RunDueSdkWork(double realtime);

// The same while no frames run (a full-screen ad over the game): the SDKs' own threads go on, but
// what is due on the main thread waits for the next frame point.
void RunDueWorkerSdkWork(double realtime);

}  // namespace Sim
