#include "platform/engine/RoutineScheduler.h"

#include <algorithm>
#include <utility>

#include "platform/engine/Log.h"
#include "platform/engine/MonoBehaviour.h"

namespace Engine {

namespace {
// Time sums are doubles; this keeps "2 s at 60 frames a second" from slipping by a frame.
constexpr double kTimeSlack = 1e-9;
}  // namespace

RoutineScheduler::~RoutineScheduler() { StopEverything(); }

uint32_t RoutineScheduler::Allocate(MonoBehaviour* owner, Routine::Handle handle) {
    uint32_t slot;
    if (!freeSlots_.empty()) {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        slot = static_cast<uint32_t>(records_.size());
        records_.emplace_back();
    }
    Record& r = records_[slot];
    r.handle = handle;
    r.owner = owner;
    r.kind = WaitKind::None;
    r.running = false;
    r.stopRequested = false;
    handle.promise().scheduler = this;
    handle.promise().slot = slot;
    if (owner) ++owner->routineCount_;
    return slot;
}

Coroutine RoutineScheduler::Start(MonoBehaviour* owner, Routine routine) {
    Routine::Handle handle = routine.Release();
    if (!handle) return {};
    uint32_t slot = Allocate(owner, handle);
    uint32_t generation = records_[slot].generation;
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
    return slot < records_.size() && records_[slot].generation == generation && records_[slot].handle;
}

void RoutineScheduler::Resume(uint32_t slot) {
    records_[slot].kind = WaitKind::None;
    records_[slot].running = true;
    Routine::Handle handle = records_[slot].handle;
    handle.resume();
    // The body may have started routines and grown the table: look the record up again.
    Record& r = records_[slot];
    r.running = false;
    if (handle.done())
        Finish(slot);
    else if (r.stopRequested)
        Kill(slot);
}

void RoutineScheduler::Finish(uint32_t slot) {
    Entry self{slot, records_[slot].generation};
    std::exception_ptr error = records_[slot].handle.promise().error;
    Release(slot);
    WakeWaitersOf(self, true);
    if (error) std::rethrow_exception(error);
}

void RoutineScheduler::Kill(uint32_t slot) {
    Record& r = records_[slot];
    if (!r.handle) return;
    if (r.running) {
        // Stopped from inside its own body: the frame goes away once the body reaches its next wait.
        r.stopRequested = true;
        return;
    }
    Entry self{slot, r.generation};
    Release(slot);
    // Whoever waited for it goes on in the next frame, unless it is being stopped as well.
    WakeWaitersOf(self, false);
}

void RoutineScheduler::Release(uint32_t slot) {
    Record& r = records_[slot];
    Routine::Handle handle = std::exchange(r.handle, {});
    MonoBehaviour* owner = std::exchange(r.owner, nullptr);
    r.kind = WaitKind::None;
    r.condition = nullptr;
    ++r.generation;
    freeSlots_.push_back(slot);
    if (owner) --owner->routineCount_;
    handle.destroy();
}

void RoutineScheduler::WakeWaitersOf(Entry target, bool immediately) {
    if (routineWaits_.empty()) return;
    for (std::size_t i = 0; i < routineWaits_.size();) {
        RoutineWait wait = routineWaits_[i];
        if (wait.target.slot != target.slot || wait.target.generation != target.generation) {
            ++i;
            continue;
        }
        routineWaits_.erase(routineWaits_.begin() + static_cast<std::ptrdiff_t>(i));
        const Record& w = records_[wait.waiter.slot];
        if (w.generation != wait.waiter.generation || w.kind != WaitKind::Routine) continue;
        if (immediately) {
            Resume(wait.waiter.slot);
            i = 0;  // the resumed body may have changed the list
        } else {
            Park(wait.waiter.slot, WaitKind::NextFrame);
        }
    }
}

void RoutineScheduler::Stop(const Coroutine& routine) {
    if (IsRunning(routine.slot(), routine.generation())) Kill(routine.slot());
}

void RoutineScheduler::StopAll(MonoBehaviour* owner) {
    if (!owner || owner->routineCount_ == 0) return;
    for (uint32_t slot = 0; slot < records_.size(); ++slot)
        if (records_[slot].owner == owner && records_[slot].handle) Kill(slot);
}

void RoutineScheduler::StopEverything() {
    for (uint32_t slot = 0; slot < records_.size(); ++slot)
        if (records_[slot].handle) {
            records_[slot].running = false;
            Release(slot);
        }
    frameList_.clear();
    endOfFrameList_.clear();
    fixedList_.clear();
    routineWaits_.clear();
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
    ListFor(kind).push_back({slot, r.generation});
}

void RoutineScheduler::ParkOnCondition(uint32_t slot, WaitKind kind, std::function<bool()> condition) {
    records_[slot].condition = std::move(condition);
    Park(slot, kind);
}

void RoutineScheduler::ParkOnRoutine(uint32_t slot, uint32_t targetSlot, uint32_t targetGeneration) {
    Record& r = records_[slot];
    r.kind = WaitKind::Routine;
    r.parkedFrame = clock_.frameCount;
    routineWaits_.push_back({{slot, r.generation}, {targetSlot, targetGeneration}});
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
        const Record& r = records_[e.slot];
        if (r.generation != e.generation || !r.handle || &ListFor(r.kind) != &list) continue;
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
