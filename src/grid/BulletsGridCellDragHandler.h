/*
 * Declares the component that gives a board cell its pointer handling, with the cell itself doing
 * the work.
 */
#pragma once
// Turns the event system's pointer events on a cell into moves, merges, gift openings and offers.

#include "platform/engine/MonoBehaviour.h"
#include "platform/engine/ui/EventHandlers.h"

namespace Tesslin {

class BulletsGridCell;

class BulletsGridCellDragHandler : public Engine::MonoBehaviour,
                                   public Engine::IBeginDragHandler,
                                   public Engine::IDragHandler,
                                   public Engine::IDropHandler,
                                   public Engine::IEndDragHandler,
                                   public Engine::IPointerClickHandler {
public:
    // The cell the events act on. While this reference is unset, the five handlers return without
    // doing anything.
    Engine::Ref<BulletsGridCell> m_cell;

    void OnBeginDrag(Engine::PointerEventData& eventData) override;
    void OnDrag(Engine::PointerEventData& eventData) override;
    // Called on the cell dropped onto, not on the one the drag started from; that one gets
    // OnEndDrag.
    void OnDrop(Engine::PointerEventData& eventData) override;
    void OnEndDrag(Engine::PointerEventData& eventData) override;
    void OnPointerClick(Engine::PointerEventData& eventData) override;

    void Inspect(Engine::Inspector& in) override;
};

}  // namespace Tesslin
