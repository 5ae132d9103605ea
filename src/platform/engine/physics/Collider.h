#pragma once
// Base of the box and sphere colliders. A collider takes part in contacts while it is enabled and
// its object is active: it joins the runtime's physics world in OnEnable and leaves it in
// OnDisable, so disabling, deactivating and destroying all end its overlaps the same way.

#include <cstdint>

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/physics/Bounds.h"
#include "platform/engine/physics/WorldShape.h"

namespace Engine {

class PhysicsWorld;
class Rigidbody;

class Collider : public Component {
public:
    // A trigger reports contacts without pushing anything; the game's bullets and pickups are all
    // triggers, and a pair needs at least one of them to report at all.
    bool isTrigger = false;
    // A sphere that moves a long way between two physics steps (a fired bullet) could pass through a
    // thin box without ever standing in it at a step. With this set, a sphere is tested along the
    // straight path its centre took since the last step, and its contacts along the way begin in the
    // order it met them. The first step after the collider is switched on has no path: it is tested
    // where it stands. Boxes are always tested where they stand.
    bool sweepPath = false;

    ~Collider() override;

    // The world axis-aligned box around the collider, from its transform as it is now.
    Bounds bounds() const;
    // The nearest point of bounds(); a point inside comes back unchanged.
    Vector3 ClosestPointOnBounds(Vector3 position) const;
    // The body on this object or the nearest ancestor, or null.
    Rigidbody* attachedRigidbody() const;

    void Inspect(Inspector& in) override;

protected:
    Collider() = default;
    // The shape in world space from the transform as it is now.
    virtual void ComputeWorldShape(WorldShape& out) const = 0;

    void OnEnable() final;
    void OnDisable() final;

private:
    friend class PhysicsWorld;

    PhysicsWorld* world_ = nullptr;
    int32_t slot_ = -1;    // place in the world while registered, -1 otherwise
    uint64_t serial_ = 0;  // new for every registration: a pair seen again after a re-enable is a new contact
};

}  // namespace Engine
