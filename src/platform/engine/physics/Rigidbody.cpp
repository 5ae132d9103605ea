#include "platform/engine/physics/Rigidbody.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Inspector.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/physics/PhysicsWorld.h"

namespace Engine {

Rigidbody::~Rigidbody() {
    // Tearing a runtime down deletes objects without OnDestroy; the world outlives them.
    if (world_) world_->RemoveBody(this, /*objectStays=*/false);
}

void Rigidbody::Awake() {
    world_ = &gameObject()->runtime().System<PhysicsWorld>();
    world_->AddBody(this);
}

void Rigidbody::OnDestroy() {
    if (world_) world_->RemoveBody(this, /*objectStays=*/true);
    world_ = nullptr;
}

void Rigidbody::Inspect(Inspector& in) {
    in.Field("isKinematic", isKinematic);
    in.Field("useGravity", useGravity);
}

}  // namespace Engine
