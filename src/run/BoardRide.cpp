/*
 * Moves through three states, waiting, riding and over, which Update works out each frame by
 * polling the player's movement and the guns. StartRide picks a lane with ChooseLane, sends the
 * carrier there and hangs the board's bullets on this object; from then on Update only has to copy
 * the carrier's z to move them all together. EndRide switches off the bullets still in their cells
 * and sets rideOver, which keeps a second ride from starting while moveForward is still set.
 */
#include "run/BoardRide.h"

#include <cmath>

#include "grid/Bullet.h"
#include "grid/BulletsGrid.h"
#include "grid/BulletsGridCell.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Inspector.h"
#include "platform/engine/Transform.h"
#include "platform/engine/tween/Tween.h"
#include "run/GunsHolder.h"
#include "run/PlayerMovement.h"

namespace Tesslin {

using namespace Engine;

float BoardRide::LaneX(int32_t column) const {
    const BulletsGrid* grid = bulletsGrid.Get();
    const int32_t columns = grid ? grid->gridSize.x : 0;
    return columnSpacing * static_cast<float>(column - columns / 2);
}

void BoardRide::Update() {
    PlayerMovement* movement = playerMovement.Get();
    if (!movement) return;
    if (!riding && !rideOver && movement->moveForward) StartRide();
    if (!riding) return;
    // The hand-over has begun once the holder glides onto the carrier.
    const GunsHolder* guns = gunsHolder.Get();
    // Without a guns holder the ride ends on the frame it started.
    if (!guns || guns->centerAtParent) {
        EndRide();
        return;
    }
    if (const GameObject* carrier = movement->transformToMove.Get()) {
        Vector3 p = transform()->position();
        p.z = carrier->transform()->position().z;
        transform()->SetPosition(p);
    }
}

int32_t BoardRide::ChooseLane() const {
    const BulletsGrid* grid = bulletsGrid.Get();
    if (!grid) return -1;
    // A column whose last bullet breaks every brick it touches clears its whole lane; of those, the one
    // nearest the middle keeps the carrier's sideways trip short.
    int32_t best = -1;
    for (std::size_t x = 0; x < grid->ColumnFirstCells.size(); ++x) {
        const BulletsGridCell* cell = grid->ColumnFirstCells[x].Get();
        const Bullet* bullet = cell ? cell->bullet.Get() : nullptr;
        if (!bullet || !bullet->IsInvincible()) continue;
        const auto column = static_cast<int32_t>(x);
        // Strictly less, so the lower column keeps a tie: of columns 1 and 3 on a board of 5, both
        // 0.6 from the middle, 1 is chosen.
        if (best < 0 || std::fabs(LaneX(column)) < std::fabs(LaneX(best))) best = column;
    }
    return best;
}

void BoardRide::StartRide() {
    riding = true;
    PlayerMovement* movement = playerMovement.Get();
    BulletsGrid* grid = bulletsGrid.Get();
    GameObject* carrierObject = movement ? movement->transformToMove.Get() : nullptr;
    if (!grid || !carrierObject) return;
    Transform* carrier = carrierObject->transform();

    const Vector3 origin = carrier->position();
    // Has to happen before the bullets are attached: they are placed in world space, and moving
    // this object afterwards would shift them off their lanes and rows.
    transform()->SetPosition({0.f, 0.f, origin.z});
    carrierLane = ChooseLane();
    if (carrierLane >= 0) {
        const float x = LaneX(carrierLane);
        Tweens::MoveX(carrier, x, laneShiftTime);
        // Steering later starts from where the carrier is, not from the middle.
        movement->MovementLocks.Current = x;
    }
    for (const Ref<BulletsGridCell>& ref : grid->gridCells) {
        const BulletsGridCell* cell = ref.Get();
        Bullet* bullet = cell ? cell->bullet.Get() : nullptr;
        if (!bullet) continue;
        Transform* t = bullet->transform();
        // With the default lead and step, row 2 starts 0.9 + 2 * 0.52 = 1.94 ahead of the carrier.
        t->SetPosition(
            {LaneX(cell->ID.x), t->position().y, origin.z + lead + rowSpacing * static_cast<float>(cell->ID.y)});
        t->SetParent(transform(), /*worldPositionStays=*/true);
    }
}

void BoardRide::EndRide() {
    riding = false;
    rideOver = true;
    BulletsGrid* grid = bulletsGrid.Get();
    if (!grid) return;
    for (const Ref<BulletsGridCell>& ref : grid->gridCells) {
        const BulletsGridCell* cell = ref.Get();
        if (Bullet* bullet = cell ? cell->bullet.Get() : nullptr) bullet->DisableMeshAndCollider();
    }
}

void BoardRide::Inspect(Inspector& in) {
    in.Field("bulletsGrid", bulletsGrid);
    in.Field("playerMovement", playerMovement);
    in.Field("gunsHolder", gunsHolder);
    in.Field("columnSpacing", columnSpacing);
    in.Field("lead", lead);
    in.Field("rowSpacing", rowSpacing);
    in.Field("rideHeight", rideHeight);
    in.Field("riding", riding);
    in.Field("rideOver", rideOver);
    in.Field("laneShiftTime", laneShiftTime);
    in.Field("carrierLane", carrierLane);
}

}  // namespace Tesslin
