#pragma once
// The pieces the gameplay scene's interface is assembled from: an element's place (a Box) and the
// rectangles, pictures, labels and buttons put there. Interface positions are anchored positions in
// reference pixels from the middle of the screen (x to the right, y up); sizes are in the same pixels.

#include <string>

#include "platform/engine/GameObject.h"
#include "platform/engine/ui/UiFactory.h"

namespace Tesslin::Scenes {

struct Box {
    Engine::Vector2 at, size;
};

inline Engine::RectTransform* Rect(const std::string& name, Engine::Transform* parent, const Box& box) {
    return Engine::Ui::MakeRect(name, parent, box.at, box.size);
}
inline Engine::Image* Picture(const std::string& name, Engine::Transform* parent, const Box& box,
                              const std::string& sprite = {}) {
    return Engine::Ui::MakeImage(name, parent, box.at, box.size, sprite, /*raycastTarget=*/false);
}
inline Engine::Text* Label(const std::string& name, Engine::Transform* parent, const Box& box, const std::string& text,
                           int fontSize) {
    return Engine::Ui::MakeText(name, parent, box.at, box.size, text, fontSize);
}
inline Engine::Button* ButtonAt(const std::string& name, Engine::Transform* parent, const Box& box,
                                Engine::Component* target, const std::string& operation,
                                const std::string& sprite = {}) {
    return Engine::Ui::MakeButton(name, parent, box.at, box.size, target, operation, std::nullopt, sprite);
}

inline Engine::GameObject* Hidden(Engine::GameObject* object) {
    object->SetActive(false);
    return object;
}

}  // namespace Tesslin::Scenes
