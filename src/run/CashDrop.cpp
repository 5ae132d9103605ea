#include "run/CashDrop.h"

#include "game/GlobalValues.h"
#include "platform/engine/Inspector.h"
#include "platform/engine/animation/Animation.h"
#include "platform/engine/physics/BoxCollider.h"
#include "presentation/Feedback.h"

namespace Tesslin {

using namespace Engine;

void CashDrop::Drop() {
    if (Animation* animation = m_animation.Get()) animation->Play();
    if (BoxCollider* collider = m_collider.Get()) collider->SetEnabled(true);
}

void CashDrop::Collect() {
    Feedback::SetShown(m_mesh, false);
    if (BoxCollider* collider = m_collider.Get()) collider->SetEnabled(false);
    Feedback::ShowBurst(collectParticle);
    GlobalValues::CashPickedByPlayer += m_value;
}

void CashDrop::Inspect(Inspector& in) {
    in.Field("m_value", m_value);
    in.Field("m_mesh", m_mesh);
    in.Field("m_animation", m_animation);
    in.Field("m_collider", m_collider);
    in.Field("collectParticle", collectParticle);
    in.Operation("SetValue", [this](int value) { SetValue(value); });
    in.Operation("Drop", [this] { Drop(); });
    in.Operation("Collect", [this] { Collect(); });
}

}  // namespace Tesslin
