/*
 * Drives coroutine frames through a pool of records: a start allocates a record and runs the body
 * at once, and the awaitables at the bottom call back in to park it. A timed, conditional or
 * frame-step wait puts a slot and generation entry in a list that a Resume step walks later, while
 * a wait on another routine links a node to that target and is woken by its end. Ending a routine
 * goes through Finish or Kill, which take its waiters, release the record and only then wake them.
 * Bodies can re-enter nearly all of this, so records are looked up again after code that may have
 * run one.
 */
#include "platform/engine/RoutineScheduler.h"

#include <algorithm>
#include <utility>

#include "platform/engine/Log.h"
#include "platform/engine/MonoBehaviour.h"

namespace Engine {

RoutineScheduler::~RoutineScheduler() { StopEverything(); }

// Appends the record at the tail of the owner's list, so StopAll visits routines in the order they
// started. A null owner is allowed: the record is then in no owner list and StopAll cannot reach
// it.
uint32_t RoutineScheduler::Allocate(MonoBehaviour* owner, Routine::Handle handle) {
    const uint32_t slot = records_.Acquire().slot;
    Record& r = records_[slot];
    r.handle = handle;
    r.owner = owner;
    // The awaitables find their scheduler and slot through the promise, so both must be set before
    // the first resume.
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
    // Read before the body runs, because the routine may finish inside Resume and give up its
    // slot. The returned Coroutine then simply reports that it is not running.
    uint32_t generation = records_.GenerationOf(slot);
    Resume(slot);
    return Coroutine(this, slot, generation);
}

// The child runs to its first wait while the parent is still marked as running. If it ended in
// that run, the false travels back through await_suspend and the parent continues without
// suspending; otherwise the parent is linked as a waiter of the child.
bool RoutineScheduler::StartNested(uint32_t parentSlot, Routine child) {
    Coroutine started = Start(records_[parentSlot].owner, std::move(child));
    if (!started.IsRunning()) return false;
    ParkOnRoutine(parentSlot, started.slot(), started.generation());
    return true;
}

bool RoutineScheduler::IsRunning(uint32_t slot, uint32_t generation) const {
    return records_.IsCurrent({slot, generation});
}

void RoutineScheduler::Resume(uint32_t slot) { Resume(slot, records_[slot]); }

void RoutineScheduler::Resume(uint32_t slot, Record& before) {
    before.kind = WaitKind::None;
    before.running = true;
    // Copied out because the record may move while the body runs, and the reference passed in must
    // not be used after that.
    Routine::Handle handle = before.handle;
    handle.resume();
    // The body may have started routines and moved the records: look this one up again.
    Record& r = records_[slot];
    // Cleared before the Kill below, which for a running record would only set stopRequested again
    // and leave the routine alive.
    r.running = false;
    if (handle.done())
        Finish(slot, r);
    else if (r.stopRequested)
        Kill(slot);
}

void RoutineScheduler::Finish(uint32_t slot, Record& r) {
    // Taken first because the error lives in the promise, which Release destroys with the frame.
    // It is rethrown last, after the record is gone and the waiters have been woken.
    std::exception_ptr error = r.handle.promise().error;
    if (r.firstWaiter == kNone) {
        Release(slot, r);
    } else {
        const std::size_t waiters = TakeWaiters(slot);
        Release(slot);
        WakeTaken(waiters);
    }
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
    if (r.firstWaiter == kNone) {
        Release(slot, r);
        return;
    }
    const std::size_t waiters = TakeWaiters(slot);
    // Released before the wake, so a woken body already sees this routine as ended. The waiters
    // had to be taken earlier, since Release only orphans those it finds.
    Release(slot);
    WakeTaken(waiters);
}

// Does not mend the neighbours' links: the caller either unlinks the node first or is dropping the
// whole list.
void RoutineScheduler::ReleaseWaitNode(uint32_t node) {
    records_[waitNodes_[node].waiter].waitNode = kNone;
    waitNodes_.Release(node);
}

// With waiters 4, 7, 9 in the list, removing 7 makes 4 point on to 9 and 9 back to 4. Removing an
// end node moves the target's firstWaiter or lastWaiter instead.
void RoutineScheduler::UnlinkFromTarget(Record& w) {
    if (w.waitNode == kNone) return;
    const uint32_t node = w.waitNode;
    const WaitNode& n = waitNodes_[node];
    Record& target = records_[n.target];
    if (n.prev != kNone)
        waitNodes_[n.prev].next = n.next;
    else
        target.firstWaiter = n.next;
    if (n.next != kNone)
        waitNodes_[n.next].prev = n.prev;
    else
        target.lastWaiter = n.prev;
    ReleaseWaitNode(node);
}

void RoutineScheduler::Release(uint32_t slot) { Release(slot, records_[slot]); }

void RoutineScheduler::Release(uint32_t slot, Record& r) {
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
    for (uint32_t node = r.firstWaiter; node != kNone;) {
        const uint32_t next = waitNodes_[node].next;
        ReleaseWaitNode(node);
        node = next;
    }
    // Read while the record is still held; clearing the function afterwards frees what the
    // condition captured.
    const bool hadCondition = r.hasCondition;
    records_.Release(slot);
    if (hadCondition) conditions_[slot] = nullptr;
    // Last, because destroying the frame runs the destructors of its locals, and by now the record
    // is out of every list.
    handle.destroy();
}

std::size_t RoutineScheduler::TakeWaiters(uint32_t slot) {
    const std::size_t from = wakeStack_.size();
    Record& target = records_[slot];
    for (uint32_t node = target.firstWaiter; node != kNone;) {
        const WaitNode& n = waitNodes_[node];
        const uint32_t next = n.next;
        // Stored with its generation, so a waiter that ends before its turn is recognised and
        // skipped.
        wakeStack_.push_back(records_.HandleOf(n.waiter));
        ReleaseWaitNode(node);
        node = next;
    }
    target.firstWaiter = target.lastWaiter = kNone;
    return from;
}

// Example: two waiters taken at from 0 occupy indexes 0 and 1. If the first one's body ends
// another routine, that wake starts at 2 and trims back to 2, leaving index 1 intact for this
// loop.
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
        // Copied, since a nested wake may grow the stack and move its entries.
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
            // All are marked before the first Kill. If A waits on B and both belong to this owner,
            // killing B takes A as a waiter, but WakeTaken skips it because of this flag.
            r.stopping = true;
            stopStack_.push_back(records_.HandleOf(slot));
        }
        const std::size_t end = stopStack_.size();
        // Only routines still inside their own body are left; they keep routineCount_ above zero,
        // so without this break the loop would not end.
        if (end == from) break;
        struct Trim {
            std::vector<Entry>& stack;
            std::size_t size;
            ~Trim() { stack.resize(size); }
        } trim{stopStack_, from};
        // An earlier Kill in this pass can end later entries, so each is checked before it is
        // stopped.
        for (std::size_t i = from; i < end; ++i)
            if (records_.IsCurrent(stopStack_[i])) Kill(stopStack_[i].slot);
    }
}

// Uses Release rather than Kill, so waiters are orphaned and none of them resumes.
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
    uint32_t generation;
    Record& r = records_.At(slot, generation);
    r.kind = kind;
    r.parkedFrame = clock_.frameCount;
    // An absolute deadline: at time 10.0 a wait of 0.25 gives 10.25, tested later against the same
    // clock.
    if (kind == WaitKind::Seconds) r.until = clock_.time + seconds;
    if (kind == WaitKind::Realtime) r.until = clock_.realtime + seconds;
    ListFor(kind).push_back({slot, generation});
}

void RoutineScheduler::ParkOnCondition(uint32_t slot, WaitKind kind, std::function<bool()> condition) {
    while (conditions_.size() <= slot)
        conditions_.emplace_back();
    conditions_[slot] = std::move(condition);
    // Stays set until Release, so the condition and its captures are held after the wait ends,
    // until another condition replaces it or the routine ends.
    records_[slot].hasCondition = true;
    Park(slot, kind);
}

void RoutineScheduler::ParkOnRoutine(uint32_t slot, uint32_t targetSlot, uint32_t targetGeneration) {
    Record* target = records_.Find({targetSlot, targetGeneration});
    if (!target) {
        Park(slot, WaitKind::NextFrame);  // it ended between the test and the wait
        return;
    }
    Record& r = records_[slot];
    // No frame list gets an entry for this wait; the end of the target is what resumes it.
    r.kind = WaitKind::Routine;
    r.parkedFrame = clock_.frameCount;
    const uint32_t node = waitNodes_.Acquire().slot;
    WaitNode& n = waitNodes_[node];
    n.waiter = slot;
    n.target = targetSlot;
    n.prev = target->lastWaiter;
    if (target->lastWaiter != kNone)
        waitNodes_[target->lastWaiter].next = node;
    else
        target->firstWaiter = node;
    target->lastWaiter = node;
    r.waitNode = node;
}

bool RoutineScheduler::Ready(const Record& r, uint32_t slot) const {
    switch (r.kind) {
        case WaitKind::EndOfFrame:
        case WaitKind::Fixed:
            return true;
        default:
            break;
    }
    // Parked in frame 7, it is refused while frameCount is 7 and first considered in frame 8.
    // End-of-frame and fixed waits returned above, so they can resume in the frame that parked
    // them.
    if (r.parkedFrame >= clock_.frameCount) return false;  // never in the frame that parked it
    switch (r.kind) {
        case WaitKind::NextFrame:
            return true;
        case WaitKind::Seconds:
            return clock_.time + kTimeSlack >= r.until;
        case WaitKind::Realtime:
            return clock_.realtime + kTimeSlack >= r.until;
        case WaitKind::Until:
            // The condition may move the records, so r is not read after this call.
            return conditions_[slot]();
        case WaitKind::While:
            return !conditions_[slot]();
        default:
            return false;
    }
}

void RoutineScheduler::ResumeList(std::vector<Entry>& list, std::vector<Entry>& walking) {
    // Routines parked while the list is walked wait for the next walk. Each list has its own second
    // buffer, so both keep their capacity from frame to frame.
    walking.clear();
    // After the swap, list is empty and collects both new parks and entries that are not ready
    // yet.
    std::swap(list, walking);
    for (std::size_t i = 0; i < walking.size(); ++i) {
        Entry e = walking[i];
        Record* r = records_.Find(e);
        // An entry left behind by a routine that has since ended.
        if (!r || &ListFor(r->kind) != &list) continue;
        // A condition may start routines (and move the records): Resume looks the record up again.
        if (Ready(*r, e.slot))
            Resume(e.slot);
        else
            list.push_back(e);
    }
    walking.clear();
}

// Called once per fixed step, so a routine looping on a fixed wait may run several times in one
// frame or not at all.
void RoutineScheduler::ResumeFixedStep() { ResumeList(fixedList_, fixedWalk_); }
void RoutineScheduler::ResumeFrame() { ResumeList(frameList_, frameWalk_); }
void RoutineScheduler::ResumeEndOfFrame() { ResumeList(endOfFrameList_, endOfFrameWalk_); }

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
// The condition is moved into the scheduler, leaving nothing usable in the awaitable.
void WaitUntil::await_suspend(Routine::Handle h) {
    h.promise().scheduler->ParkOnCondition(h.promise().slot, RoutineScheduler::WaitKind::Until, std::move(condition));
}
void WaitWhile::await_suspend(Routine::Handle h) {
    h.promise().scheduler->ParkOnCondition(h.promise().slot, RoutineScheduler::WaitKind::While, std::move(condition));
}

}  // namespace Engine
