#pragma once
// The countdown ring of the board's rewarded gift cell: when it runs out (or is switched off for any
// reason, the scene going included) the offer turns back into an empty cell.

#include "platform/engine/MonoBehaviour.h"

namespace Engine {
class Image;
}

namespace Tesslin {
class BulletsGridCell;
}

class ImageFillTimer : public Engine::MonoBehaviour {
public:
    float adTimer = 10.f;
    Engine::Ref<Engine::Image> fillImage;
    Engine::Ref<Tesslin::BulletsGridCell> cell;
    float currentTimer = 0.f;

    void Inspect(Engine::Inspector& in) override;

protected:
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;
};
