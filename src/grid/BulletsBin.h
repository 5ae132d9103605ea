#pragma once
// The bin beside the board: a bullet dropped on it is sold.

#include "platform/engine/MonoBehaviour.h"
#include "platform/engine/ui/EventHandlers.h"

namespace Tesslin {

class MissionsManager;

class BulletsBin : public Engine::MonoBehaviour, public Engine::IDropHandler {
public:
    Engine::Ref<Engine::GameObject> sellParticles;
    Engine::Ref<MissionsManager> missionsManager;

    void OnDrop(Engine::PointerEventData& eventData) override;

    void Inspect(Engine::Inspector& in) override;
};

}  // namespace Tesslin
