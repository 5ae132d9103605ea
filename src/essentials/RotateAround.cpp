#include "essentials/RotateAround.h"

#include "platform/engine/Time.h"

namespace Essentials {

using namespace Engine;

Vector3 RotateAround::GetAxis() const {
    switch (axis) {
        case Axis::x:
            return {1.f, 0.f, 0.f};
        case Axis::y:
            return {0.f, 1.f, 0.f};
        case Axis::z:
            return {0.f, 0.f, 1.f};
    }
    return {};
}

void RotateAround::LateUpdate() {
    const Vector3 about = GetAxis();
    // The zero axis has no rotation to give; AngleAxis would have to normalise nothing.
    if (about == Vector3{}) return;
    // In the object's own frame: the turn comes after its present rotation.
    Transform* t = transform();
    t->localRotation = t->localRotation * Quaternion::AngleAxis(speed * Time::deltaTime(), about);
}

void RotateAround::Inspect(Inspector& in) {
    in.Field("axis", axis);
    in.Field("speed", speed);
    in.Property("GetAxis", [this] { return GetAxis(); });
}

}  // namespace Essentials
