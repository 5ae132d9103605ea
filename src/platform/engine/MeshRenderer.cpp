/*
 * Keeps the enabled mesh renderers of each runtime in a list held by a runtime system: enabling
 * appends, disabling erases, and All hands out the list itself by reference, so a walk over it
 * must not enable or disable renderers.
 */
#include "platform/engine/MeshRenderer.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"

namespace Engine {

namespace {

class MeshRendererRegistry : public FrameSystem {
public:
    std::vector<MeshRenderer*> renderers;
};

}  // namespace

const std::vector<MeshRenderer*>& MeshRenderer::All(Runtime& runtime) {
    return runtime.System<MeshRendererRegistry>().renderers;
}

void MeshRenderer::OnEnable() { gameObject()->runtime().System<MeshRendererRegistry>().renderers.push_back(this); }

void MeshRenderer::OnDisable() {
    // A null registry means there is no list to leave.
    if (auto* registry = gameObject()->runtime().GetSystem<MeshRendererRegistry>())
        std::erase(registry->renderers, this);
}

void MeshRenderer::Inspect(Inspector& in) {
    in.Field("mesh", mesh);
    in.Field("r", color.r);
    in.Field("g", color.g);
    in.Field("b", color.b);
    in.Field("a", color.a);
}

}  // namespace Engine
