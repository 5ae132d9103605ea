#include "platform/engine/ui/Graphic.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Inspector.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/ui/ComponentLookup.h"
#include "platform/engine/ui/EventSystem.h"
#include "platform/engine/ui/RectTransform.h"

namespace Engine {

RectTransform* Graphic::rectTransform() const { return ExactComponent<RectTransform>(*gameObject()); }

Canvas* Graphic::canvas() const {
    RectTransform* rect = rectTransform();
    return rect ? rect->canvas() : nullptr;
}

void Graphic::Awake() {
    // A graphic is always laid out as a rectangle; a builder that forgot one gets the default.
    if (!rectTransform()) gameObject()->AddComponent<RectTransform>();
}

void Graphic::OnEnable() { EventSystem::Of(gameObject()->runtime()).AddGraphic(this); }

void Graphic::OnDisable() {
    if (auto* events = gameObject()->runtime().GetSystem<EventSystem>()) events->RemoveGraphic(this);
}

void Graphic::Inspect(Inspector& in) {
    in.Field("raycastTarget", raycastTarget);
    // A colour has four parts and a field at most three; the alpha is the part scripts check.
    in.Field("alpha", color.a);
}

}  // namespace Engine
