#pragma once
// Marks the on-screen input kit's control panel. The kit's axis and button act only while a panel is
// active and enabled; the game shows and hides the panel object to switch steering on and off.

#include "platform/engine/Component.h"

namespace Engine {

class ControlPanel : public Component {
protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace Engine
