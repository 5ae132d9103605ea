#pragma once
// An SDK's event list: the app attaches handlers, the SDK raises the event and every attached
// handler runs, in the order attached. Attaching the same handler twice makes it run twice, as
// with the real SDKs' event lists — a listener subscribed again after a scene load hears each
// event twice, and the layer must cope with that. Detach with the token Add returned.
//
// The SDKs raise their events on the main thread or on a worker thread of their own; the list
// itself may be touched from either, so it guards its handlers. A handler runs outside the lock and
// may attach or detach handlers (a change takes effect from the next raise).

#include <cstdint>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

namespace Sdk {

template <typename... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;
    using Token = uint64_t;

    Token Add(Handler handler) {
        std::lock_guard lock(mutex_);
        handlers_.emplace_back(++lastToken_, std::move(handler));
        return lastToken_;
    }
    void Remove(Token token) {
        std::lock_guard lock(mutex_);
        std::erase_if(handlers_, [token](const auto& entry) { return entry.first == token; });
    }
    void Clear() {
        std::lock_guard lock(mutex_);
        handlers_.clear();
    }
    std::size_t Count() const {
        std::lock_guard lock(mutex_);
        return handlers_.size();
    }

    // Runs every handler attached now with these arguments.
    void Raise(const Args&... args) const {
        std::vector<std::pair<Token, Handler>> snapshot;
        {
            std::lock_guard lock(mutex_);
            snapshot = handlers_;
        }
        for (const auto& entry : snapshot)
            entry.second(args...);
    }

private:
    mutable std::mutex mutex_;
    std::vector<std::pair<Token, Handler>> handlers_;
    Token lastToken_ = 0;
};

}  // namespace Sdk
