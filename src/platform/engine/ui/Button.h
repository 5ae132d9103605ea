#pragma once
// A control that runs its listeners when tapped. Every listener carries the name of the operation it
// stands for (and the argument an editor listener passes), so the scenario driver can find a button
// by what it does ("tap ShootBulletsBtn", "tap RateUsStars 2"). The button itself is not hit by the
// pointer: a graphic on its object or below it is, and the tap comes up the hierarchy to it.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/ui/EventHandlers.h"

namespace Engine {

struct ButtonListener {
    std::string operation;
    std::function<void()> call;
    std::optional<int> argument;
};

class ButtonClickedEvent {
public:
    void AddListener(std::string operation, std::function<void()> call, std::optional<int> argument = std::nullopt);
    // Calls the operation of that name on `target` (as its Inspect lists it), the way a listener
    // wired in the editor does; nothing once the target is destroyed.
    void AddListener(Component* target, std::string operation, std::optional<int> argument = std::nullopt);
    void RemoveAllListeners() { listeners_.reset(); }
    // Runs every listener in the order they were added; a listener that changes the list affects the
    // next tap, not this one.
    void Invoke();

    const std::vector<ButtonListener>& listeners() const;
    bool Calls(std::string_view operation, std::optional<int> argument = std::nullopt) const;

private:
    void Add(ButtonListener listener);
    // Copied on write, so that a tap runs the list as it was, whatever its listeners do to it,
    // without copying it for every tap.
    std::shared_ptr<const std::vector<ButtonListener>> listeners_;
};

class Button : public Component, public IPointerClickHandler {
public:
    bool interactable = true;
    ButtonClickedEvent onClick;

    // Interactable, active and enabled, and no canvas group above it switched interaction off.
    bool IsInteractable() const;
    // What a tap that reaches the button does: the listeners run if the button is interactable.
    void Click();
    void OnPointerClick(PointerEventData& eventData) override;

    void Inspect(Inspector& in) override;

private:
    std::vector<std::string> operationNames_;  // the listeners' names, as the inspector shows them
};

}  // namespace Engine
