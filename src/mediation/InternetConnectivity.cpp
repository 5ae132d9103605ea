/*
 * Sends one platform ping and reports whether the answer came in time and fast enough.
 * CheckInternetConnection stores the limits, Probe waits for the ping in a coroutine, and Finish
 * publishes the measured time, calls the caller's action and destroys the object, so a component
 * is spent after one probe.
 */
#include "mediation/InternetConnectivity.h"

#include "mediation/TestAdsScript.h"
#include "platform/engine/Inspector.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"

namespace QuorvelMediation {

using namespace Engine;

void InternetConnectivity::CheckInternetConnection(float to, int64_t p, Action action) {
    timeOut = to;
    ping = p;
    if (busy) return;
    busy = true;
    CheckPing(PingAddress, std::move(action));
}

void InternetConnectivity::CheckPing(const std::string& ip, Action action) {
    // The probe outlives the scene that asked for it: a load must not cut its answer off.
    Runtime::Current().DontDestroyOnLoad(gameObject());
    StartCoroutine(Probe(ip, std::move(action)));
}

Routine InternetConnectivity::Probe(std::string ip, Action action) {
    std::unique_ptr<Android::Ping> platformPing = Android::Current().StartPing(ip);
    while (true) {
        if (platformPing->isDone()) break;
        // Each turn waits at least 0.05 s but adds one frame: at 0.02 s a frame, a timeOut of 1
        // takes about 50 turns, some 2.5 s of real time.
        if (tempTime >= timeOut) break;
        // One frame's duration per wait, not the wait's length: the probe measures frames.
        tempTime += Time::unscaledDeltaTime();
        co_await WaitForSecondsRealtime(0.05f);
    }
    Finish(*platformPing, action);
}

void InternetConnectivity::Finish(const Android::Ping& platformPing, const Action& action) {
    busy = false;
    TestAdsScript::CheckingPing = static_cast<float>(platformPing.time());
    float waited = tempTime;
    tempTime = 0.f;
    // Both limits are strict: with ping at 130, an answer of 129 ms passes and one of 130 fails.
    bool result = waited < timeOut && ping > platformPing.time();
    if (action) action(result, platformPing);
    Runtime::Current().Destroy(gameObject());
}

void InternetConnectivity::Inspect(Inspector& in) {
    in.Field("timeOut", timeOut);
    in.Field("ping", ping);
    in.Field("tempTime", tempTime);
    in.Field("busy", busy);
    in.Field("PingAddress", PingAddress);
}

}  // namespace QuorvelMediation
