/*
 * Samples the runtime's pointer into one axis and one button, gated by how many control panels are
 * enabled. Panels raise and lower activePanels_ from their enable and disable callbacks, and
 * BeforeUpdate reads that count before filling the cached values. The static getters only read
 * this cache, so it must be filled before scripts ask. With no kit in the current runtime they
 * answer 0 or false.
 */
#include "platform/engine/input/InputKit.h"

#include "platform/engine/Log.h"
#include "platform/engine/input/ControlPanel.h"

namespace Engine {

InputKitSystem::InputKitSystem() : InputKitSystem(Runtime::Current()) {}

InputKitSystem::InputKitSystem(Runtime& runtime) : runtime_(runtime) {}

void InputKitSystem::BeforeUpdate() {
    const PointerState& finger = runtime_.pointer;
    // Clearing the values, not just returning, keeps a held button from sticking when the last
    // panel goes; no fireUp is reported then.
    if (activePanels_ <= 0) {
        mouseX_ = 0.f;
        fireDown_ = fire_ = fireUp_ = false;
        return;
    }
    fireDown_ = finger.pressedThisFrame;
    fire_ = finger.isDown;
    fireUp_ = finger.releasedThisFrame;
    // The lifting frame still counts, so the end of a drag is not lost. A delta of 30 px reads as
    // 30 / 20 = 1.5.
    mouseX_ = finger.isDown || finger.releasedThisFrame ? finger.delta.x / kPixelsPerAxisUnit : 0.f;
}

// ---------------------------------------------------------------- the panel

void ControlPanel::Awake() {
    // Made here so that the first read of the kit finds it set up.
    gameObject()->runtime().System<InputKitSystem>();
}

// A count, not a flag: with two panels enabled, hiding one leaves the kit on.
void ControlPanel::OnEnable() { ++gameObject()->runtime().System<InputKitSystem>().activePanels_; }

void ControlPanel::OnDisable() {
    if (auto* kit = gameObject()->runtime().GetSystem<InputKitSystem>()) --kit->activePanels_;
}

// ---------------------------------------------------------------- static view

namespace {
InputKitSystem* Kit() { return Runtime::Current().GetSystem<InputKitSystem>(); }
}  // namespace

// Without a kit there is nowhere to remember the name, so each call logs.
void InputKit::Unknown(std::string_view kind, std::string_view name) {
    std::string key = std::string(kind) + " '" + std::string(name) + "'";
    // Once per name and run: the kit is read every frame.
    if (InputKitSystem* kit = Kit(); kit && !kit->reported_.insert(key).second) return;
    Debug::LogError(key + " is not set up in the input kit");
}

float InputKit::GetAxis(std::string_view name) {
    if (name != kMouseX) {
        Unknown("Axis", name);
        return 0.f;
    }
    const InputKitSystem* kit = Kit();
    return kit ? kit->mouseX() : 0.f;
}

bool InputKit::GetButton(std::string_view name) {
    if (name != kFire) {
        Unknown("Button", name);
        return false;
    }
    const InputKitSystem* kit = Kit();
    return kit && kit->fire();
}

bool InputKit::GetButtonDown(std::string_view name) {
    if (name != kFire) {
        Unknown("Button", name);
        return false;
    }
    const InputKitSystem* kit = Kit();
    return kit && kit->fireDown();
}

bool InputKit::GetButtonUp(std::string_view name) {
    if (name != kFire) {
        Unknown("Button", name);
        return false;
    }
    const InputKitSystem* kit = Kit();
    return kit && kit->fireUp();
}

}  // namespace Engine
