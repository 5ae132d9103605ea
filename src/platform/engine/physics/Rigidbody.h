#pragma once
// Marks an object (and the colliders on it and under it) as a body. There are no dynamics: the game
// moves its bodies itself, and the marker only decides which collider pairs may report contacts.
// Its enabled flag is ignored, as the usual engines' bodies have none.

#include "platform/engine/Component.h"

namespace Engine {

class PhysicsWorld;

class Rigidbody final : public Component {
public:
    bool isKinematic = true;
    bool useGravity = true;  // kept for the editor values; nothing falls

    ~Rigidbody() override;
    void Inspect(Inspector& in) override;

protected:
    // The world keeps a list of the objects that carry a body, so that the physics step finds a
    // collider's body without searching components. A collider is registered only while every
    // object above it is active, and so has woken, so Awake is early enough.
    void Awake() override;
    void OnDestroy() override;

private:
    friend class PhysicsWorld;
    PhysicsWorld* world_ = nullptr;
};

}  // namespace Engine
