/*
 * Keeps the holder at the distance from its target measured once in Awake, so the placement in the
 * scene sets the framing. LateUpdate applies it after the frame's Update calls, when the target
 * may have moved.
 */
#include "run/CameraHolderController.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Inspector.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"

namespace Tesslin {

using namespace Engine;

void CameraHolderController::Awake() {
    // Target minus holder, hence subtracted later: target at z 10 and holder at 4 give 6, so a
    // target at 15 puts the holder at 9.
    if (GameObject* followed = target.Get()) offset = followed->transform()->position() - transform()->position();
}

void CameraHolderController::LateUpdate() {
    GameObject* followed = target.Get();
    if (!followed) return;
    const Vector3 t = followed->transform()->position();
    const float goalX = t.x - offset.x;
    float x = goalX;
    // SmoothDamp keeps its speed in velocity between frames.
    if (playerControlled_)
        x = Mathf::SmoothDamp(transform()->position().x, goalX, velocity, smoothTime, Time::deltaTime());
    transform()->SetPosition({x, t.y - offset.y, t.z - offset.z});
}

void CameraHolderController::Inspect(Inspector& in) {
    in.Field("offset", offset);
    in.Field("velocity", velocity);
    in.Field("smoothTime", smoothTime);
    in.Field("target", target);
    in.Field("PlayerControlled", playerControlled_);
}

}  // namespace Tesslin
