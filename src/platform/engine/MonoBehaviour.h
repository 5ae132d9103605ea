#pragma once
// The base of game scripts: a component that can run routines and schedule calls by name.

#include <string>
#include <string_view>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Routine.h"

namespace Engine {

class MonoBehaviour : public Component {
public:
    // Refused with an error line when the object is inactive.
    Coroutine StartCoroutine(Routine routine);
    void StopCoroutine(const Coroutine& routine);
    void StopAllCoroutines();

    // Calls the operation `method` (as listed by Inspect) `seconds` of game time from now. The call
    // belongs to this object: it survives deactivation and never runs once the object is destroyed.
    void Invoke(std::string_view method, float seconds);
    void CancelInvoke(std::string_view method);
    void CancelInvoke();
    bool IsInvoking(std::string_view method) const;

    // Number of routines of this component still running.
    int RunningRoutines() const { return routineCount_; }

private:
    friend class RoutineScheduler;
    void OnObjectDeactivated() override { StopAllCoroutines(); }
    int routineCount_ = 0;
    uint32_t firstRoutine_ = kNoRoutineSlot, lastRoutine_ = kNoRoutineSlot;  // kept by the scheduler
};

}  // namespace Engine
