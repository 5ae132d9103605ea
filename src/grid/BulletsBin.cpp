/*
 * Sells a bullet dragged from a board cell: the cell where the drag began gives the bullet, its
 * level sets the refund, and the bullet goes back to the pool once the cell is emptied. Drags from
 * anything but a cell holding a bullet are ignored.
 */
#include "grid/BulletsBin.h"

#include "game/GameManager.h"
#include "game/MissionsManager.h"
#include "game/TutorialScript.h"
#include "grid/Bullet.h"
#include "grid/BulletsGridCell.h"
#include "grid/BulletsPool.h"
#include "platform/engine/Inspector.h"
#include "presentation/Feedback.h"

namespace Tesslin {

using namespace Engine;

void BulletsBin::OnDrop(PointerEventData& eventData) {
    // The tutorial's bullets are all it has to work with.
    if (!TutorialScript::TutorialDone()) return;
    GameObject* origin = eventData.pointerDrag.Get();
    BulletsGridCell* cell = origin ? origin->GetComponent<BulletsGridCell>() : nullptr;
    if (!cell || !cell->ContainsBullet()) return;

    // Bullet and level are kept before the cell is emptied, since afterwards the cell no longer
    // leads to the bullet the pool must receive.
    Ref<Bullet> sold = cell->bullet;
    const int32_t level = sold->Level();
    if (GameManager* game = GameManager::instance.Get()) game->EnableBulletsBin(false, level);
    if (MissionsManager* missions = missionsManager.Get()) missions->RefundBulletPrice(level);
    cell->SetBullet(nullptr);
    Feedback::ShowBurst(sellParticles);
    if (BulletsPool* pool = BulletsPool::Instance.Get()) pool->ReturnBullet(sold.Get());
}

void BulletsBin::Inspect(Inspector& in) {
    in.Field("sellParticles", sellParticles);
    in.Field("missionsManager", missionsManager);
}

}  // namespace Tesslin
