#pragma once
// The on-screen input kit: the axis "Mouse X" and the button "Fire", fed from the finger the host
// reports, read once per frame before the scripts update.
//
// - "Fire" follows the finger: down in the frame it touches, held while it stays, up in the frame it
//   lifts.
// - "Mouse X" is the finger's sideways movement this frame in units of kPixelsPerAxisUnit screen
//   pixels (right is positive), while it touches or in the frame it lifts.
// - Both read 0 / false in every frame in which no ControlPanel was active when the frame's input was
//   read (a panel shown during Update acts from the next frame on).

#include <functional>
#include <set>
#include <string>
#include <string_view>

#include "platform/engine/Runtime.h"

namespace Engine {

class InputKitSystem : public FrameSystem {
public:
    // 20 px of finger travel read as 1. The scenario driver's `steer V` moves the finger by V times this.
    static constexpr float kPixelsPerAxisUnit = 20.f;

    InputKitSystem();  // on the current runtime, for Runtime::System<InputKitSystem>()
    explicit InputKitSystem(Runtime& runtime);

    void BeforeUpdate() override;

    float mouseX() const { return mouseX_; }
    bool fireDown() const { return fireDown_; }
    bool fire() const { return fire_; }
    bool fireUp() const { return fireUp_; }
    int activePanels() const { return activePanels_; }

private:
    friend class ControlPanel;
    friend class InputKit;
    Runtime& runtime_;
    std::set<std::string, std::less<>> reported_;  // names asked for that the kit does not have
    int activePanels_ = 0;
    float mouseX_ = 0.f;
    bool fireDown_ = false, fire_ = false, fireUp_ = false;
};

// The kit as game code reads it, by the names of its controls.
class InputKit {
public:
    static constexpr std::string_view kMouseX = "Mouse X";
    static constexpr std::string_view kFire = "Fire";

    static float GetAxis(std::string_view name);
    static bool GetButton(std::string_view name);      // held
    static bool GetButtonDown(std::string_view name);  // went down this frame
    static bool GetButtonUp(std::string_view name);    // went up this frame

private:
    static void Unknown(std::string_view kind, std::string_view name);
};

}  // namespace Engine
