/*
 * Counts game time down in Update and, at zero, runs the stored callbacks once. StartNew makes the
 * object and starts the countdown; StartTimer queues the caller's callback followed by the timer's
 * own destruction.
 */
#include "mediation/RequestTimeOut.h"

#include "platform/engine/Inspector.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Time.h"

namespace QuorvelMediation {

using namespace Engine;

RequestTimeOut* RequestTimeOut::StartNew(const std::string& timerName, int seconds,
                                         std::function<void()> finishedCallBack) {
    GameObject* object = Runtime::Current().CreateObject(timerName);
    auto* timer = object->AddComponent<RequestTimeOut>();
    timer->StartTimer(seconds, std::move(finishedCallBack));
    return timer;
}

void RequestTimeOut::StartTimer(int _to, std::function<void()> finishedCallBack) {
    TimeOut = static_cast<float>(_to);
    StartTime = true;
    TimerFinished.push_back(std::move(finishedCallBack));
    // Queued last, so the object goes only after the caller's callback has run.
    TimerFinished.push_back([this] { DestroyThisTimer(); });
}

void RequestTimeOut::DestroyThisTimer() { Destroy(gameObject()); }

void RequestTimeOut::Start() { DontDestroyOnLoad(gameObject()); }

void RequestTimeOut::Update() {
    if (!StartTime) return;
    TimeOut -= Time::deltaTime();
    // A time of 0 or less fires on the first Update.
    if (TimeOut > 0.f) return;
    StartTime = false;
    // A callback may add to the list, so walk what was there (moved out: a time-out that ends
    // costs the frame no memory).
    std::vector<std::function<void()>> callbacks = std::move(TimerFinished);
    // A moved-from vector is valid but its contents are unspecified; clearing makes it surely
    // empty before callbacks add to it.
    TimerFinished.clear();
    for (auto& callback : callbacks)
        if (callback) callback();
}

void RequestTimeOut::Inspect(Inspector& in) {
    in.Field("TimeOut", TimeOut);
    in.Field("StartTime", StartTime);
    in.Operation("DestroyThisTimer", [this] { DestroyThisTimer(); });
}

}  // namespace QuorvelMediation
