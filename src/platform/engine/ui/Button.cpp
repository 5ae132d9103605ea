/*
 * Turns a pointer click into calls of the listeners, provided the button passes its
 * interactability check. OnPointerClick goes through Click to Invoke, which walks a shared list
 * that Add replaces instead of changing. Listeners given as a target and an operation name are
 * looked up through the target's Inspect at the moment they are called.
 */
#include "platform/engine/ui/Button.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Inspector.h"
#include "platform/engine/Log.h"
#include "platform/engine/ui/CanvasGroup.h"
#include "platform/engine/ui/ComponentLookup.h"

namespace Engine {

void ButtonClickedEvent::Add(ButtonListener listener) {
    // Each add builds a new vector, so a reference taken earlier from listeners() may dangle
    // unless something else holds the old list.
    auto next = listeners_ ? std::make_shared<std::vector<ButtonListener>>(*listeners_)
                           : std::make_shared<std::vector<ButtonListener>>();
    next->push_back(std::move(listener));
    listeners_ = std::move(next);
}

const std::vector<ButtonListener>& ButtonClickedEvent::listeners() const {
    static const std::vector<ButtonListener> none;
    return listeners_ ? *listeners_ : none;
}

void ButtonClickedEvent::AddListener(std::string operation, std::function<void()> call, std::optional<int> argument) {
    Add({std::move(operation), std::move(call), argument});
}

void ButtonClickedEvent::AddListener(Component* target, std::string operation, std::optional<int> argument) {
    // The lambda needs its own copy of the name, because the string is moved into the listener
    // afterwards. A misspelled name shows up only on a tap, as the logged error.
    auto call = [target = Ref<Component>(target), operation, argument] {
        Component* receiver = target.Get();
        if (!receiver) return;
        FindInspector find(operation, /*fields=*/false);
        receiver->Inspect(find);
        if (!find.operation) {
            Debug::LogError("The button's listener " + std::string(receiver->ClassName()) + "." + operation +
                            " couldn't be called.");
            return;
        }
        find.operation(argument);
    };
    Add({std::move(operation), std::move(call), argument});
}

void ButtonClickedEvent::Invoke() {
    // Holding the list keeps it alive while a listener replaces it or destroys the button.
    std::shared_ptr<const std::vector<ButtonListener>> running = listeners_;
    if (!running) return;
    for (const ButtonListener& listener : *running)
        if (listener.call) listener.call();
}

bool ButtonClickedEvent::Calls(std::string_view operation, std::optional<int> argument) const {
    // Without an argument any listener of that name matches; asking for 2 matches only one
    // registered with 2, not one registered without an argument.
    for (const ButtonListener& listener : listeners())
        if (listener.operation == operation && (!argument || listener.argument == argument)) return true;
    return false;
}

bool Button::IsInteractable() const {
    if (!interactable || !isActiveAndEnabled()) return false;
    // The walk starts at the button's own object. A disabled group is skipped along with its
    // ignoreParentGroups, while an enabled one has its own say before it ends the walk.
    for (const Transform* t = transform(); t; t = t->parent()) {
        CanvasGroup* group = ExactComponent<CanvasGroup>(*t->gameObject());
        if (!group || !group->isActiveAndEnabled()) continue;
        if (!group->interactable) return false;
        if (group->ignoreParentGroups) break;
    }
    return true;
}

void Button::Click() {
    if (IsInteractable()) onClick.Invoke();
}

void Button::OnPointerClick(PointerEventData&) { Click(); }

void Button::Inspect(Inspector& in) {
    in.Field("interactable", interactable);
    operationNames_.clear();
    for (const ButtonListener& listener : onClick.listeners())
        operationNames_.push_back(listener.operation);
    in.Field("onClick", operationNames_);
}

}  // namespace Engine
