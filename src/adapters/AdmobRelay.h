#pragma once
// Handlers for the direct ad network's SDK events that always end up on the main thread, in a
// component that is still there. The SDK was asked for main-thread delivery, but an event that
// arrives on another thread anyway is posted to the main thread rather than touching game objects
// from a worker. The handler holds only a weak link to its component (thread-safe to copy), and the
// component cuts the link when it goes, so an event for a gone component does nothing.

#include <functional>
#include <memory>
#include <tuple>
#include <type_traits>
#include <utility>

#include "platform/engine/MainThread.h"

namespace QuorvelMediation {

template <typename Owner>
class AdmobRelay {
public:
    explicit AdmobRelay(Owner* owner) : link_(std::make_shared<Owner*>(owner)) {}
    ~AdmobRelay() { Cut(); }
    AdmobRelay(const AdmobRelay&) = delete;
    AdmobRelay& operator=(const AdmobRelay&) = delete;

    // Called on the main thread when the owner goes.
    void Cut() { *link_ = nullptr; }

    // A handler taking `Args` that runs `fn(owner, args…)` on the main thread with copies of the
    // arguments.
    template <typename... Args, typename Fn>
    std::function<void(Args...)> Handler(Fn fn) const {
        return [link = std::weak_ptr<Owner*>(link_), fn](Args... args) {
            auto run = [link, fn, tuple = std::make_tuple(std::decay_t<Args>(args)...)]() mutable {
                std::shared_ptr<Owner*> alive = link.lock();
                if (!alive || !*alive) return;
                std::apply([&](auto&... a) { fn(**alive, a...); }, tuple);
            };
            if (Engine::MainThread::IsCurrent())
                run();
            else
                Engine::MainThread::Post(std::move(run));
        };
    }

private:
    std::shared_ptr<Owner*> link_;
};

}  // namespace QuorvelMediation
