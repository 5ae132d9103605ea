#pragma once
// Spins a decorative object (a booster's sign, a cash coin) about one of its own axes, every frame.

#include <cstdint>
#include <span>

#include "platform/engine/Inspector.h"
#include "platform/engine/Math.h"
#include "platform/engine/MonoBehaviour.h"

namespace Essentials {

enum class Axis : int32_t { x = 0, y = 1, z = 2 };
inline std::span<const Engine::EnumName> EnumNames(Axis) {
    static const Engine::EnumName names[] = {{0, "x"}, {1, "y"}, {2, "z"}};
    return names;
}

class RotateAround : public Engine::MonoBehaviour {
public:
    Axis axis = Axis::x;
    float speed = 100.f;  // degrees per second

    // The unit vector of the axis; a value outside the three axes spins about nothing.
    Engine::Vector3 GetAxis() const;

    void Inspect(Engine::Inspector& in) override;

protected:
    void LateUpdate() override;
};

}  // namespace Essentials
