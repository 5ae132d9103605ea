#pragma once
// A one-shot time-out on a scene object of its own: counts game time down each frame and, when it
// has run out, calls what was given to it and then destroys its object. It survives scene loads, so
// a time-out started in the start-up scene still fires in the gameplay scene. Ad loads and the
// consent step use it.

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/MonoBehaviour.h"

namespace QuorvelMediation {

class RequestTimeOut : public Engine::MonoBehaviour {
public:
    float TimeOut = 0.f;  // seconds left
    bool StartTime = false;
    std::vector<std::function<void()>> TimerFinished;

    void StartTimer(int _to, std::function<void()> finishedCallBack);
    void DestroyThisTimer();

    // Makes the timer's object, named `timerName`, and starts it.
    static RequestTimeOut* StartNew(const std::string& timerName, int seconds, std::function<void()> finishedCallBack);

    void Inspect(Engine::Inspector& in) override;

protected:
    void Start() override;
    void Update() override;
};

}  // namespace QuorvelMediation
