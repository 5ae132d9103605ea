#pragma once
// The countdown of the continue panel: while the panel is up the ring empties and the seconds count
// down; when the time is out the level complete panel takes over.

#include <cstdint>

#include "platform/engine/MonoBehaviour.h"

namespace Engine {
class Image;
class Text;
}  // namespace Engine

namespace Tesslin {

class ContinueTimer : public Engine::MonoBehaviour {
public:
    int32_t time = 5;  // seconds of the countdown (editor value)
    float timeLeft = 0.f;
    Engine::Ref<Engine::Image> timerImage;
    Engine::Ref<Engine::Text> timerText;

    void Inspect(Engine::Inspector& in) override;

protected:
    void OnEnable() override;
    void Update() override;
};

}  // namespace Tesslin
