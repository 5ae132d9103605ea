#include "run/CashDrop.h"

#include "game/GlobalValues.h"
#include "platform/engine/Inspector.h"
#include "platform/engine/animation/Animation.h"
#include "platform/engine/physics/BoxCollider.h"
#include "platform/engine/physics/Collider.h"
#include "presentation/Feedback.h"
#include "run/Player.h"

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

void CashDrop::OnTriggerEnter(Collider* other) {
    // Only the carrier picks coins up: a bullet or anything else passing through leaves them.
    Player* carrier = other ? other->gameObject()->GetComponent<Player>() : nullptr;
    if (!carrier) return;
    // Backing up for a continue, the carrier switches off whatever it touches and takes nothing;
    // whichever side hears of the contact first, the coins are then neither paid nor left.
    if (carrier->isGoingBackToContinue) return;
    Collect();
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
