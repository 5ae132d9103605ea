#pragma once
// What a 3D object looks like, as data only: a primitive shape of unit size (centred on the object,
// scaled by its transform) in one colour. The headless host never reads it; the desktop renderer
// draws every live one through every camera.

#include <span>
#include <vector>

#include "platform/engine/Color.h"
#include "platform/engine/Component.h"
#include "platform/engine/Inspector.h"

namespace Engine {

// Unit sizes: the box, prisms and cylinder span -0.5 … 0.5 on each axis (the prism's and cylinder's
// axis is y); the sphere has a diameter of 1; the plane is 1 × 1 in x and z, facing +y.
enum class PrimitiveType { Box, HexagonalPrism, Cylinder, Sphere, Plane };
inline std::span<const EnumName> EnumNames(PrimitiveType) {
    static const EnumName names[] = {{0, "Box"}, {1, "HexagonalPrism"}, {2, "Cylinder"}, {3, "Sphere"}, {4, "Plane"}};
    return names;
}

class MeshRenderer final : public Component {
public:
    PrimitiveType mesh = PrimitiveType::Box;
    Color color = Color::white();

    // The live renderers of a runtime, in the order they were enabled.
    static const std::vector<MeshRenderer*>& All(Runtime& runtime);

    void Inspect(Inspector& in) override;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace Engine
