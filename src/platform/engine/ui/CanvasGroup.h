#pragma once
// Switches a whole subtree of the interface at once: whether its elements catch the pointer and
// whether its controls react. A group set to ignore its parent groups cuts the chain above it.

#include "platform/engine/Component.h"
#include "platform/engine/Inspector.h"
#include "platform/engine/ui/UiStructure.h"

namespace Engine {

class CanvasGroup final : public Component {
public:
    float alpha = 1.f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    void Inspect(Inspector& in) override {
        in.Field("alpha", alpha);
        in.Field("interactable", interactable);
        in.Field("blocksRaycasts", blocksRaycasts);
        in.Field("ignoreParentGroups", ignoreParentGroups);
    }

protected:
    void Awake() override { UiStructure::Changed(); }
    void OnDestroy() override { UiStructure::Changed(); }
};

}  // namespace Engine
