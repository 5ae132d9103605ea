#pragma once
// On the main camera: after each change of holder, glides the camera into its new holder's place.

#include "platform/engine/MonoBehaviour.h"

namespace Tesslin {

class CameraCorrecter : public Engine::MonoBehaviour {
public:
    float sensitivity = 1.f;

    void Inspect(Engine::Inspector& in) override;

protected:
    void LateUpdate() override;
};

}  // namespace Tesslin
