#include "platform/engine/RoutineScheduler.h"

#include <algorithm>
#include <utility>

#include "platform/engine/Log.h"
#include "platform/engine/MonoBehaviour.h"

namespace Engine {

RoutineScheduler::~RoutineScheduler() { StopEverything(); }

uint32_t RoutineScheduler::Allocate(MonoBehaviour* owner, Routine::Handle handle) {
    const uint32_t slot = records_.Acquire().slot;
    Record& r = records_[slot];
    r.handle = handle;
    r.owner = owner;
    handle.promise().scheduler = this;
    handle.promise().slot = slot;
    if (owner) {
        ++owner->routineCount_;
        r.ownerPrev = owner->lastRoutine_;
        if (owner->lastRoutine_ != kNone)
            records_[owner->lastRoutine_].ownerNext = slot;
        else
            owner->firstRoutine_ = slot;
        owner->lastRoutine_ = slot;
    }
    return slot;
}

Coroutine RoutineScheduler::Start(MonoBehaviour* owner, Routine routine) {
    Routine::Handle handle = routine.Release();
    if (!handle) return {};
    uint32_t slot = Allocate(owner, handle);
    uint32_t generation = records_.GenerationOf(slot);
    Resume(slot);
    return Coroutine(this, slot, generation);
}

bool RoutineScheduler::StartNested(uint32_t parentSlot, Routine child) {
    Coroutine started = Start(records_[parentSlot].owner, std::move(child));
    if (!started.IsRunning()) return false;
    ParkOnRoutine(parentSlot, started.slot(), started.generation());
    return true;
}

bool RoutineScheduler::IsRunning(uint32_t slot, uint32_t generation) const {
    return records_.IsCurrent({slot, generation});
}

void RoutineScheduler::Resume(uint32_t slot) {
    records_[slot].kind = WaitKind::None;
    records_[slot].running = true;
    Routine::Handle handle = records_[slot].handle;
    handle.resume();
    // The body may have started routines: slots stay put, but look the record up again all the same.
    Record& r = records_[slot];
    r.running = false;
    if (handle.done())
        Finish(slot);
    else if (r.stopRequested)
        Kill(slot);
}

void RoutineScheduler::Finish(uint32_t slot) {
    std::exception_ptr error = records_[slot].handle.promise().error;
    const std::size_t waiters = TakeWaiters(slot);
    Release(slot);
    WakeTaken(waiters);
    if (error) std::rethrow_exception(error);
}

void RoutineScheduler::Kill(uint32_t slot) {
    Record& r = records_[slot];
    if (r.running) {
        // Stopped from inside its own body: the frame goes away once the body reaches its next wait.
        r.stopRequested = true;
        return;
    }
    // Whoever waited for it goes on at once, as when it finishes, unless it is being stopped as well.
    const std::size_t waiters = TakeWaiters(slot);
    Release(slot);
    WakeTaken(waiters);
}

void RoutineScheduler::UnlinkFromTarget(Record& w) {
    if (w.waitTarget.slot == kNone) return;
    if (Record* target = records_.Find(w.waitTarget)) {
        if (w.waiterPrev != kNone)
            records_[w.waiterPrev].waiterNext = w.waiterNext;
        else
            target->firstWaiter = w.waiterNext;
        if (w.waiterNext != kNone)
            records_[w.waiterNext].waiterPrev = w.waiterPrev;
        else
            target->lastWaiter = w.waiterPrev;
    }
    w.waitTarget = {kNone, 0};
    w.waiterPrev = w.waiterNext = kNone;
}

void RoutineScheduler::Release(uint32_t slot) {
    Record& r = records_[slot];
    Routine::Handle handle = r.handle;
    if (MonoBehaviour* owner = r.owner) {
        if (r.ownerPrev != kNone)
            records_[r.ownerPrev].ownerNext = r.ownerNext;
        else
            owner->firstRoutine_ = r.ownerNext;
        if (r.ownerNext != kNone)
            records_[r.ownerNext].ownerPrev = r.ownerPrev;
        else
            owner->lastRoutine_ = r.ownerPrev;
        --owner->routineCount_;
    }
    UnlinkFromTarget(r);
    // Its own waiters were taken by the caller (or are being released with it); orphan any left.
    for (uint32_t w = r.firstWaiter; w != kNone;) {
        Record& waiter = records_[w];
        const uint32_t next = waiter.waiterNext;
        waiter.waitTarget = {kNone, 0};
        waiter.waiterPrev = waiter.waiterNext = kNone;
        w = next;
    }
    records_.Release(slot);
    handle.destroy();
}

std::size_t RoutineScheduler::TakeWaiters(uint32_t slot) {
    const std::size_t from = wakeStack_.size();
    Record& target = records_[slot];
    for (uint32_t w = target.firstWaiter; w != kNone;) {
        Record& waiter = records_[w];
        const uint32_t next = waiter.waiterNext;
        wakeStack_.push_back(records_.HandleOf(w));
        waiter.waitTarget = {kNone, 0};
        waiter.waiterPrev = waiter.waiterNext = kNone;
        w = next;
    }
    target.firstWaiter = target.lastWaiter = kNone;
    return from;
}

void RoutineScheduler::WakeTaken(std::size_t from) {
    const std::size_t end = wakeStack_.size();
    // Drops the taken entries even when a woken body throws; wakes nested below this one have
    // already dropped theirs, so everything from `from` up is this call's.
    struct Trim {
        std::vector<Entry>& stack;
        std::size_t size;
        ~Trim() { stack.resize(size); }
    } trim{wakeStack_, from};
    for (std::size_t i = from; i < end; ++i) {
        const Entry e = wakeStack_[i];
        const Record* w = records_.Find(e);
        if (!w || w->kind != WaitKind::Routine || w->stopping) continue;
        Resume(e.slot);
    }
}

void RoutineScheduler::Stop(const Coroutine& routine) {
    if (IsRunning(routine.slot(), routine.generation())) Kill(routine.slot());
}

void RoutineScheduler::StopAll(MonoBehaviour* owner) {
    if (!owner) return;
    // Each pass stops what the owner has when it begins; a waiter woken by a stop may start more for
    // the same owner, which the next pass takes. Routines stopped from inside their own body are
    // already on their way out and do not count.
    while (owner->routineCount_ > 0) {
        const std::size_t from = stopStack_.size();
        for (uint32_t slot = owner->firstRoutine_; slot != kNone; slot = records_[slot].ownerNext) {
            Record& r = records_[slot];
            if (r.stopRequested) continue;
            r.stopping = true;
            stopStack_.push_back(records_.HandleOf(slot));
        }
        const std::size_t end = stopStack_.size();
        if (end == from) break;
        struct Trim {
            std::vector<Entry>& stack;
            std::size_t size;
            ~Trim() { stack.resize(size); }
        } trim{stopStack_, from};
        for (std::size_t i = from; i < end; ++i)
            if (records_.IsCurrent(stopStack_[i])) Kill(stopStack_[i].slot);
    }
}

void RoutineScheduler::StopEverything() {
    for (uint32_t slot = 0; slot < records_.capacity(); ++slot)
        if (records_.IsLive(slot)) {
            records_[slot].running = false;
            Release(slot);
        }
    frameList_.clear();
    endOfFrameList_.clear();
    fixedList_.clear();
}

std::vector<RoutineScheduler::Entry>& RoutineScheduler::ListFor(WaitKind kind) {
    switch (kind) {
        case WaitKind::EndOfFrame:
            return endOfFrameList_;
        case WaitKind::Fixed:
            return fixedList_;
        default:
            return frameList_;
    }
}

void RoutineScheduler::Park(uint32_t slot, WaitKind kind, double seconds) {
    Record& r = records_[slot];
    r.kind = kind;
    r.parkedFrame = clock_.frameCount;
    if (kind == WaitKind::Seconds) r.until = clock_.time + seconds;
    if (kind == WaitKind::Realtime) r.until = clock_.realtime + seconds;
    ListFor(kind).push_back(records_.HandleOf(slot));
}

void RoutineScheduler::ParkOnCondition(uint32_t slot, WaitKind kind, std::function<bool()> condition) {
    records_[slot].condition = std::move(condition);
    Park(slot, kind);
}

void RoutineScheduler::ParkOnRoutine(uint32_t slot, uint32_t targetSlot, uint32_t targetGeneration) {
    Record* target = records_.Find({targetSlot, targetGeneration});
    if (!target) {
        Park(slot, WaitKind::NextFrame);  // it ended between the test and the wait
        return;
    }
    Record& r = records_[slot];
    r.kind = WaitKind::Routine;
    r.parkedFrame = clock_.frameCount;
    r.waitTarget = {targetSlot, targetGeneration};
    r.waiterNext = kNone;
    r.waiterPrev = target->lastWaiter;
    if (target->lastWaiter != kNone)
        records_[target->lastWaiter].waiterNext = slot;
    else
        target->firstWaiter = slot;
    target->lastWaiter = slot;
}

bool RoutineScheduler::Ready(const Record& r) const {
    switch (r.kind) {
        case WaitKind::EndOfFrame:
        case WaitKind::Fixed:
            return true;
        default:
            break;
    }
    if (r.parkedFrame >= clock_.frameCount) return false;  // never in the frame that parked it
    switch (r.kind) {
        case WaitKind::NextFrame:
            return true;
        case WaitKind::Seconds:
            return clock_.time + kTimeSlack >= r.until;
        case WaitKind::Realtime:
            return clock_.realtime + kTimeSlack >= r.until;
        case WaitKind::Until:
            return r.condition();
        case WaitKind::While:
            return !r.condition();
        default:
            return false;
    }
}

void RoutineScheduler::ResumeList(std::vector<Entry>& list) {
    // Routines parked while the list is walked wait for the next walk.
    scratch_.clear();
    std::swap(list, scratch_);
    for (std::size_t i = 0; i < scratch_.size(); ++i) {
        Entry e = scratch_[i];
        const Record* found = records_.Find(e);
        // Entries left behind by a routine that has since ended, or moved on to another kind of wait.
        if (!found || found->kind == WaitKind::None || found->kind == WaitKind::Routine ||
            &ListFor(found->kind) != &list)
            continue;
        const Record& r = *found;
        if (Ready(r))
            Resume(e.slot);
        else
            list.push_back(e);
    }
    scratch_.clear();
}

void RoutineScheduler::ResumeFixedStep() { ResumeList(fixedList_); }
void RoutineScheduler::ResumeFrame() { ResumeList(frameList_); }
void RoutineScheduler::ResumeEndOfFrame() { ResumeList(endOfFrameList_); }

// Awaitables.

bool Coroutine::IsRunning() const { return scheduler_ && scheduler_->IsRunning(slot_, generation_); }

void Coroutine::await_suspend(Routine::Handle waiter) const {
    auto& p = waiter.promise();
    p.scheduler->ParkOnRoutine(p.slot, slot_, generation_);
}

bool Routine::NestedAwaiter::await_suspend(Routine::Handle waiter) {
    auto& p = waiter.promise();
    return p.scheduler->StartNested(p.slot, std::move(child));
}

void WaitForSeconds::await_suspend(Routine::Handle h) const {
    h.promise().scheduler->Park(h.promise().slot, RoutineScheduler::WaitKind::Seconds, seconds);
}
void WaitForSecondsRealtime::await_suspend(Routine::Handle h) const {
    h.promise().scheduler->Park(h.promise().slot, RoutineScheduler::WaitKind::Realtime, seconds);
}
void WaitForNextFrame::await_suspend(Routine::Handle h) const {
    h.promise().scheduler->Park(h.promise().slot, RoutineScheduler::WaitKind::NextFrame);
}
void WaitForEndOfFrame::await_suspend(Routine::Handle h) const {
    h.promise().scheduler->Park(h.promise().slot, RoutineScheduler::WaitKind::EndOfFrame);
}
void WaitForFixedUpdate::await_suspend(Routine::Handle h) const {
    h.promise().scheduler->Park(h.promise().slot, RoutineScheduler::WaitKind::Fixed);
}
void WaitUntil::await_suspend(Routine::Handle h) {
    h.promise().scheduler->ParkOnCondition(h.promise().slot, RoutineScheduler::WaitKind::Until, std::move(condition));
}
void WaitWhile::await_suspend(Routine::Handle h) {
    h.promise().scheduler->ParkOnCondition(h.promise().slot, RoutineScheduler::WaitKind::While, std::move(condition));
}

}  // namespace Engine
