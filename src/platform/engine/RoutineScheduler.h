#pragma once
// DESIGN: runs the routines of one runtime: starts them, parks each at its wait, resumes it at the
// frame step its wait belongs to, and stops them with their component's object.
//
// Timing (what game code may rely on):
//   - Starting a routine runs its body at once up to its first wait.
//   - "Wait N seconds" counts from the end of the current frame: the routine resumes in the first
//     later frame, after Update and the delayed calls, in which N seconds of game time (real time for
//     the real-time wait) have passed, so waits round up to whole frames. Next-frame and condition
//     waits resume in that same step of the next frame (a condition is tested once per frame).
//     End-of-frame waits resume after rendering; fixed-step waits after each physics step.
//   - Waiting on another routine resumes at once when that routine ends, whether it finished or was
//     stopped, inside the call that ended it.
//   - Tweens count differently: a tween made before the frame's tween step (in Update, a routine or a
//     delayed call) counts that frame's time, so a 0.25 s tween delay started in Update ends one frame
//     before a 0.25 s wait started in the same Update (see TweenSystem.h). Game code that races a tween
//     against a wait of the same length gets the tween first.
//   - Stopping the owner's routines (deactivation, destroy, StopAllCoroutines) does not let any of
//     them resume, even one waiting on another of them. A routine started on an object while it is
//     being destroyed (from an OnDisable or OnDestroy of the teardown) runs to its first wait and is
//     stopped after the last OnDestroy.
//
// Layout: records live in a SlotPool (a Coroutine is a slot and its generation). Each owner keeps its
// routines in a list threaded through the records (first/last on the MonoBehaviour), so stopping one
// owner's routines costs what that owner has, not what the runtime has. Each routine keeps the
// routines waiting on it the same way, in the order they began to wait, so ending it wakes exactly
// those. Parked routines sit in one list per frame step; stale entries are skipped by generation.

#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "platform/engine/Routine.h"
#include "platform/engine/SlotPool.h"
#include "platform/engine/Time.h"

namespace Engine {

class MonoBehaviour;

class RoutineScheduler {
public:
    explicit RoutineScheduler(const Clock& clock) : clock_(clock) {}
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    // Runs the routine's body at once up to its first wait.
    Coroutine Start(MonoBehaviour* owner, Routine routine);
    void Stop(const Coroutine& routine);
    // Stops every routine of the owner, including any that a woken waiter starts for it meanwhile.
    void StopAll(MonoBehaviour* owner);
    void StopEverything();

    // Frame steps.
    void ResumeFixedStep();
    void ResumeFrame();  // next frame, game time, real time, conditions
    void ResumeEndOfFrame();

    bool IsRunning(uint32_t slot, uint32_t generation) const;
    std::size_t RunningCount() const { return records_.LiveCount(); }

    // Called by the awaitables of Routine.h.
    enum class WaitKind : uint8_t { None, NextFrame, Seconds, Realtime, Until, While, EndOfFrame, Fixed, Routine };
    void Park(uint32_t slot, WaitKind kind, double seconds = 0.0);
    void ParkOnCondition(uint32_t slot, WaitKind kind, std::function<bool()> condition);
    void ParkOnRoutine(uint32_t slot, uint32_t targetSlot, uint32_t targetGeneration);
    // Starts `child` for the owner of `parentSlot`; false when it ended at once (no wait needed).
    bool StartNested(uint32_t parentSlot, Routine child);

private:
    static constexpr uint32_t kNone = kNoRoutineSlot;

    // One cache line with the pool's own checks: what every resume reads comes first. Conditions and
    // the links of routine waits are kept beside the records, not in them.
    struct Record {
        Routine::Handle handle;
        double until = 0.0;
        uint64_t parkedFrame = 0;
        MonoBehaviour* owner = nullptr;
        uint32_t ownerPrev = kNone, ownerNext = kNone;     // the owner's routines
        uint32_t firstWaiter = kNone, lastWaiter = kNone;  // wait nodes of the routines waiting on it
        uint32_t waitNode = kNone;                         // its node while it waits on a routine
        WaitKind kind = WaitKind::None;
        bool running : 1 = false;        // its body is on the stack
        bool stopRequested : 1 = false;  // stopped from inside its body: goes at its next wait
        bool stopping : 1 = false;       // its owner's routines are being stopped: no waking it
        bool hasCondition : 1 = false;   // conditions_[slot] is set
    };
    // A routine waiting on another: an entry in the target's list of waiters, in the order they came.
    struct WaitNode {
        uint32_t waiter = kNone, target = kNone;
        uint32_t prev = kNone, next = kNone;
    };
    using Entry = SlotHandle;

    uint32_t Allocate(MonoBehaviour* owner, Routine::Handle handle);
    void Resume(uint32_t slot);
    void Resume(uint32_t slot, Record& record);
    void Finish(uint32_t slot, Record& record);
    void Kill(uint32_t slot);
    void Release(uint32_t slot);
    void Release(uint32_t slot, Record& record);
    void UnlinkFromTarget(Record& waiter);
    void ReleaseWaitNode(uint32_t node);
    // Moves the routine's waiters onto wakeStack_ (returns where they begin), then wakes them.
    std::size_t TakeWaiters(uint32_t slot);
    void WakeTaken(std::size_t from);
    std::vector<Entry>& ListFor(WaitKind kind);
    bool Ready(const Record& record, uint32_t slot) const;
    void ResumeList(std::vector<Entry>& list, std::vector<Entry>& walking);

    const Clock& clock_;
    // Flat: no reference to a record is kept across a routine body, which may start routines.
    SlotPool<Record, SlotStorage::Flat> records_;
    SlotPool<WaitNode> waitNodes_;
    // By slot, for Until and While waits; a deque, so a condition that starts routines does not move
    // itself while it runs.
    std::deque<std::function<bool()>> conditions_;
    std::vector<Entry> frameList_, endOfFrameList_, fixedList_;
    std::vector<Entry> frameWalk_, endOfFrameWalk_, fixedWalk_;
    // Used as stacks: a wake or a stop may run bodies that wake or stop more.
    std::vector<Entry> wakeStack_, stopStack_;
};

}  // namespace Engine
