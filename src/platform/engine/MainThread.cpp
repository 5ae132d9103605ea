/*
 * Hands closures from other threads to the frame thread. One shared static holds them behind a
 * mutex, with the frame thread's id and the outside hook as atomics that are read without it.
 * FramePoint calls the hook first, so what it posts runs in the same frame.
 */
#include "platform/engine/MainThread.h"

#include <atomic>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/engine/AppStatics.h"

namespace Engine {

namespace {

struct Queue {
    std::mutex mutex;
    std::deque<std::function<void()>> work;
    // Whichever thread first touches the queue counts as main until Adopt names another.
    std::atomic<std::thread::id> main{std::this_thread::get_id()};
    std::atomic<MainThread::OutsideWork> outside{nullptr};
};

Queue& TheQueue() {
    static Queue queue;
    return queue;
}

const AppStatics::Reset kReset{[] { MainThread::Clear(); }};

}  // namespace

void MainThread::Post(std::function<void()> work) {
    Queue& q = TheQueue();
    std::lock_guard lock(q.mutex);
    q.work.push_back(std::move(work));
}

bool MainThread::IsCurrent() { return TheQueue().main.load() == std::this_thread::get_id(); }

void MainThread::Adopt() { TheQueue().main.store(std::this_thread::get_id()); }

std::size_t MainThread::Pending() {
    Queue& q = TheQueue();
    std::lock_guard lock(q.mutex);
    return q.work.size();
}

void MainThread::FramePoint(double realtime) {
    Queue& q = TheQueue();
    if (OutsideWork outside = q.outside.load()) outside(realtime);
    while (true) {
        std::function<void()> next;
        {
            // The lock covers only the removal. The closure runs after its release, so it may call
            // Post or Clear without deadlocking on this non-recursive mutex.
            std::lock_guard lock(q.mutex);
            if (q.work.empty()) return;
            next = std::move(q.work.front());
            q.work.pop_front();
        }
        next();
    }
}

void MainThread::SetOutsideWork(OutsideWork work) { TheQueue().outside.store(work); }

void MainThread::Clear() {
    Queue& q = TheQueue();
    std::lock_guard lock(q.mutex);
    // Only the closures go; the hook and the main thread's id stay.
    q.work.clear();
}

}  // namespace Engine
