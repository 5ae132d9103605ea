#include "platform/sim/SdkThreads.h"

#include <algorithm>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/engine/AppStatics.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"

namespace Sim {

namespace {

struct Timer {
    double due;
    uint64_t order;  // timers due at the same time run in the order they were set
    std::function<void()> work;
    Delivery delivery;
};

struct SdkWork {
    std::mutex mutex;  // workers may queue more worker jobs and timers
    std::vector<Timer> timers;
    std::vector<std::function<void()>> workerJobs;
    uint64_t nextOrder = 0;
};

SdkWork& Work() {
    static SdkWork work;
    return work;
}

void Hook() {
    static const bool installed = [] {
        Engine::MainThread::SetOutsideWork(&RunDueSdkWork);
        return true;
    }();
    (void)installed;
}

double Now() { return Engine::Runtime::HasCurrent() ? Engine::Runtime::Current().clock.realtime : 0.0; }

const Engine::AppStatics::Reset kReset{[] {
    SdkWork& w = Work();
    std::lock_guard lock(w.mutex);
    w.timers.clear();
    w.workerJobs.clear();
}};

// One real thread for the point's jobs, in the order they were queued; the frame waits for it.
void RunWorkerJobs(std::vector<std::function<void()>>& jobs) {
    std::thread worker([&jobs] {
        for (auto& job : jobs)
            job();
    });
    worker.join();
}

}  // namespace

void OffMainThread(std::function<void()> work) {
    Hook();
    SdkWork& w = Work();
    std::lock_guard lock(w.mutex);
    w.workerJobs.push_back(std::move(work));
}

void After(double seconds, std::function<void()> work, Delivery delivery) {
    Hook();
    // Read the clock before taking the lock: a worker has no runtime of its own, and the clock is
    // only written between frame points.
    double due = Now() + std::max(0.0, seconds);
    SdkWork& w = Work();
    std::lock_guard lock(w.mutex);
    w.timers.push_back({due, w.nextOrder++, std::move(work), delivery});
}

int PendingSdkWork() {
    SdkWork& w = Work();
    std::lock_guard lock(w.mutex);
    return static_cast<int>(w.timers.size() + w.workerJobs.size());
}

namespace {

void RunDue(double realtime, bool mainThreadToo) {
    SdkWork& w = Work();
    // The timers due now, taken out in one go: what they schedule waits for a later point.
    std::vector<Timer> due;
    {
        std::lock_guard lock(w.mutex);
        auto firstLater = std::stable_partition(w.timers.begin(), w.timers.end(), [&](const Timer& t) {
            return t.due <= realtime + Engine::kTimeSlack && (mainThreadToo || t.delivery == Delivery::Worker);
        });
        due.assign(std::make_move_iterator(w.timers.begin()), std::make_move_iterator(firstLater));
        w.timers.erase(w.timers.begin(), firstLater);
    }
    std::sort(due.begin(), due.end(),
              [](const Timer& a, const Timer& b) { return a.due != b.due ? a.due < b.due : a.order < b.order; });
    for (Timer& t : due) {
        if (t.delivery == Delivery::MainThread) {
            t.work();
        } else {
            std::lock_guard lock(w.mutex);
            w.workerJobs.push_back(std::move(t.work));
        }
    }
    // Worker jobs, including those that workers queue in turn.
    while (true) {
        std::vector<std::function<void()>> jobs;
        {
            std::lock_guard lock(w.mutex);
            if (w.workerJobs.empty()) break;
            jobs.swap(w.workerJobs);
        }
        RunWorkerJobs(jobs);
    }
}

}  // namespace

void RunDueSdkWork(double realtime) { RunDue(realtime, true); }
void RunDueWorkerSdkWork(double realtime) { RunDue(realtime, false); }

}  // namespace Sim
