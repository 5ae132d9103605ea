/*
 * Ties a collider's enabled state to its registration in the physics world, and answers bounds
 * queries from the live transform, not from the world's stored shapes.
 */
#include "platform/engine/physics/Collider.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Inspector.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/physics/PhysicsWorld.h"
#include "platform/engine/physics/Rigidbody.h"

namespace Engine {

Collider::~Collider() {
    // Tearing a runtime down deletes objects without disabling them first; the world outlives them.
    if (world_ && slot_ >= 0) world_->Unregister(this);
}

Bounds Collider::bounds() const {
    WorldShape shape;
    ComputeWorldShape(shape);
    return Bounds::FromMinMax(shape.min, shape.max);
}

Vector3 Collider::ClosestPointOnBounds(Vector3 position) const { return bounds().ClosestPoint(position); }

Rigidbody* Collider::attachedRigidbody() const { return gameObject()->GetComponentInParent<Rigidbody>(); }

void Collider::OnEnable() {
    world_ = &gameObject()->runtime().System<PhysicsWorld>();
    world_->Register(this);
}

void Collider::OnDisable() {
    // The world nulls world_ if it is destroyed first. Otherwise the pointer stays set, and slot_
    // at -1 stops the destructor from unregistering twice.
    if (world_) world_->Unregister(this);
}

void Collider::Inspect(Inspector& in) { in.Field("isTrigger", isTrigger); }

}  // namespace Engine
