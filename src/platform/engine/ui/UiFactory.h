#pragma once
// Short hands for assembling interfaces in code, the way scenes and templates are laid out:
// a rectangle at an anchored position with a size, with an image, a text or a button on it.

#include <optional>
#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Canvas.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Text.h"

namespace Engine::Ui {

inline Canvas* MakeOverlayCanvas(const std::string& name = "Canvas", int sortingOrder = 0) {
    GameObject* object = GameObject::Create(name);
    object->AddComponent<RectTransform>();
    auto* canvas = object->AddComponent<Canvas>();
    canvas->sortingOrder = sortingOrder;
    return canvas;
}

inline RectTransform* MakeRect(const std::string& name, Transform* parent, Vector2 position, Vector2 size) {
    GameObject* object = GameObject::Create(name, parent);
    auto* rect = object->AddComponent<RectTransform>();
    rect->anchoredPosition = position;
    rect->sizeDelta = size;
    return rect;
}

inline Image* MakeImage(const std::string& name, Transform* parent, Vector2 position, Vector2 size,
                        const std::string& sprite = {}, bool raycastTarget = true) {
    auto* image = MakeRect(name, parent, position, size)->gameObject()->AddComponent<Image>();
    image->sprite = sprite;
    image->raycastTarget = raycastTarget;
    return image;
}

inline Text* MakeText(const std::string& name, Transform* parent, Vector2 position, Vector2 size,
                      const std::string& text, int fontSize = 48) {
    auto* label = MakeRect(name, parent, position, size)->gameObject()->AddComponent<Text>();
    label->text = text;
    label->fontSize = fontSize;
    return label;
}

// A button whose click calls the operation of that name on `target` (found through its Inspect).
inline Button* MakeButton(const std::string& name, Transform* parent, Vector2 position, Vector2 size, Component* target,
                          const std::string& operation, std::optional<int> argument = std::nullopt,
                          const std::string& sprite = {}) {
    Image* image = MakeImage(name, parent, position, size, sprite);
    auto* button = image->gameObject()->AddComponent<Button>();
    if (target) button->onClick.AddListener(target, operation, argument);
    return button;
}

}  // namespace Engine::Ui
