#pragma once
// Runs the routines of one runtime: starts them, parks each at its wait, resumes it at the frame
// step its wait belongs to, and stops them with their component's object.

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/engine/Routine.h"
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
    void StopAll(MonoBehaviour* owner);
    void StopEverything();

    // Frame steps.
    void ResumeFixedStep();
    void ResumeFrame();  // next frame, game time, real time, conditions
    void ResumeEndOfFrame();

    bool IsRunning(uint32_t slot, uint32_t generation) const;
    std::size_t RunningCount() const { return records_.size() - freeSlots_.size(); }

    // Called by the awaitables of Routine.h.
    enum class WaitKind : uint8_t { None, NextFrame, Seconds, Realtime, Until, While, EndOfFrame, Fixed, Routine };
    void Park(uint32_t slot, WaitKind kind, double seconds = 0.0);
    void ParkOnCondition(uint32_t slot, WaitKind kind, std::function<bool()> condition);
    void ParkOnRoutine(uint32_t slot, uint32_t targetSlot, uint32_t targetGeneration);
    // Starts `child` for the owner of `parentSlot`; false when it ended at once (no wait needed).
    bool StartNested(uint32_t parentSlot, Routine child);

private:
    struct Record {
        Routine::Handle handle;
        MonoBehaviour* owner = nullptr;
        uint32_t generation = 0;
        WaitKind kind = WaitKind::None;
        bool running = false;
        bool stopRequested = false;
        double until = 0.0;
        uint64_t parkedFrame = 0;
        std::function<bool()> condition;
    };
    struct Entry {
        uint32_t slot;
        uint32_t generation;
    };
    struct RoutineWait {
        Entry waiter;
        Entry target;
    };
    uint32_t Allocate(MonoBehaviour* owner, Routine::Handle handle);
    void Resume(uint32_t slot);
    void Finish(uint32_t slot);
    void Kill(uint32_t slot);
    void Release(uint32_t slot);
    void WakeWaitersOf(Entry target, bool immediately);
    std::vector<Entry>& ListFor(WaitKind kind);
    bool Ready(const Record& record) const;
    void ResumeList(std::vector<Entry>& list);

    const Clock& clock_;
    std::vector<Record> records_;
    std::vector<uint32_t> freeSlots_;
    std::vector<Entry> frameList_, endOfFrameList_, fixedList_, scratch_;
    std::vector<RoutineWait> routineWaits_;
};

}  // namespace Engine
