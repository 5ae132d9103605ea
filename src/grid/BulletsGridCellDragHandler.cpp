/*
 * Hands the pointer events of one board cell on to that cell. A drag involves two handlers: the
 * one where it began follows the finger and tidies up at the end, and the one dropped on pulls the
 * bullet over with TransferBullet. The drop has to be handled before the end, which goes by
 * whether the source cell still holds its bullet.
 */
#include "grid/BulletsGridCellDragHandler.h"

#include "grid/BulletsGridCell.h"
#include "platform/engine/Inspector.h"

namespace Tesslin {

using namespace Engine;

void BulletsGridCellDragHandler::OnBeginDrag(PointerEventData&) {
    BulletsGridCell* cell = m_cell.Get();
    if (cell && cell->ContainsBullet()) cell->EnableBin(true, cell->CellValue());
}

void BulletsGridCellDragHandler::OnDrag(PointerEventData& eventData) {
    BulletsGridCell* cell = m_cell.Get();
    if (cell && cell->ContainsBullet()) cell->DragBullet(eventData.position);
}

void BulletsGridCellDragHandler::OnDrop(PointerEventData& eventData) {
    BulletsGridCell* cell = m_cell.Get();
    GameObject* origin = eventData.pointerDrag.Get();
    if (!cell || !origin) return;
    BulletsGridCell* from = origin->GetComponent<BulletsGridCell>();
    // A bullet dropped on its own cell is left to OnEndDrag, which puts it back.
    if (!from || !from->ContainsBullet() || from == cell) return;
    cell->TransferBullet(from);
}

void BulletsGridCellDragHandler::OnEndDrag(PointerEventData&) {
    // After a move, a merge or a sale the cell is empty and there is nothing to put back.
    BulletsGridCell* cell = m_cell.Get();
    if (!cell || !cell->ContainsBullet()) return;
    cell->ResetBulletPosition();
    cell->EnableBin(false, cell->CellValue());
}

void BulletsGridCellDragHandler::OnPointerClick(PointerEventData&) {
    BulletsGridCell* cell = m_cell.Get();
    if (!cell) return;
    // Bullet levels and empty cells end in default, so a click on them does nothing.
    switch (cell->CellValue()) {
        case BulletsGridCell::kGift:
            cell->OpenGift();
            break;
        case BulletsGridCell::kRewardedVideoGift:
            cell->OnClickRewardedVideo();
            break;
        default:
            break;
    }
}

void BulletsGridCellDragHandler::Inspect(Inspector& in) { in.Field("m_cell", m_cell); }

}  // namespace Tesslin
