#pragma once
// The base of everything the interface draws (images, texts). A live graphic with raycastTarget set
// is what the pointer can hit: the event system keeps the live ones and raycasts them.
// Subclasses that override Awake, OnEnable or OnDisable call this class's versions.

#include <cstdint>
#include <vector>

#include "platform/engine/Color.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace Engine {

class Canvas;
class CanvasGroup;
class RectTransform;
class Transform;

class Graphic : public Component {
public:
    Color color = Color::white();
    bool raycastTarget = true;

    RectTransform* rectTransform() const;
    Canvas* canvas() const;

    void Inspect(Inspector& in) override;

protected:
    Graphic() = default;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class EventSystem;

    // What the event system found above the graphic, kept while neither the UI's structure nor the
    // chain of parents changed.
    struct Chain {
        uint64_t generation = 0;
        std::vector<const Transform*> ancestors;  // this object's transform up to the root
        Ref<RectTransform> rect;
        std::vector<Ref<Canvas>> canvases;     // innermost first
        std::vector<Ref<CanvasGroup>> groups;  // innermost first
    };
    Chain chain_;
    int32_t registryIndex_ = -1;
};

}  // namespace Engine
