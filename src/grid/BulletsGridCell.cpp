/*
 * Keeps one board square in step in three places: the integer saved in the preferences, the bullet
 * reference and what the player sees. At start the saved value is turned back into a bullet, a
 * gift box or a rewarded offer. SetBullet stores a bullet and saves its level in one step, while
 * gifts and offers have no reference and live in the saved value. Moves and merges run on the
 * receiving cell in TransferBullet, and new bullets are asked of the GameManager by the cell's ID.
 */
#include "grid/BulletsGridCell.h"

#include <algorithm>
#include <string>

#include "game/GameManager.h"
#include "game/GlobalValues.h"
#include "game/TutorialScript.h"
#include "grid/Bullet.h"
#include "grid/BulletsGrid.h"
#include "grid/BulletsGridCellDragHandler.h"
#include "grid/BulletsPool.h"
#include "mediation/CustomAdsScript.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Inspector.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/ui/RectTransform.h"
#include "platform/engine/ui/Text.h"
#include "presentation/Feedback.h"
#include "presentation/ImageFillTimer.h"

namespace Tesslin {

using namespace Engine;

// KeyOf({2, 3}) gives "BulletGridCell :(2, 3)". Boards already saved are found by this exact text,
// so changing even its spacing would make them read as empty.
std::string BulletsGridCell::KeyOf(Vector2Int id) {
    return "BulletGridCell :(" + std::to_string(id.x) + ", " + std::to_string(id.y) + ")";
}

const std::string& BulletsGridCell::Key() const {
    // The empty test covers a cell whose ID is still (-1, -1): keyFor_ starts at that same value,
    // so comparing IDs alone would hand out an empty key.
    if (key_.empty() || keyFor_ != ID) {
        key_ = KeyOf(ID);
        keyFor_ = ID;
    }
    return key_;
}

int32_t BulletsGridCell::CellValue() const {
    const std::string& key = Key();
    const int32_t value = PlayerPrefs::GetInt(key, kEmpty);
    // kRewardedVideoGift, -2, is the lowest content, so -2, -1, 0 and the levels up to
    // MAX_BULLET_LEVEL pass while -3 does not. A key never saved reads as kEmpty through the
    // default above.
    if (value < kRewardedVideoGift || value > GlobalValues::MAX_BULLET_LEVEL) {
        // Nothing the game writes; the preferences file was edited or damaged. The cell plays on as
        // empty, and saving that makes this the only time it is reported.
        Debug::LogError("BulletsGridCell: saved value " + std::to_string(value) + " under \"" + key +
                        "\" is not a cell content; the cell is emptied");
        PlayerPrefs::SetInt(key, kEmpty);
        return kEmpty;
    }
    return value;
}

void BulletsGridCell::SetCellValue(int32_t value) { PlayerPrefs::SetInt(Key(), value); }

void BulletsGridCell::Start() {
    // The tutorial may have put its bullet here already.
    if (ContainsBullet()) return;
    const int32_t value = CellValue();
    if (value > 0) {
        if (GameManager* game = GameManager::instance.Get()) game->SpawnBulletInCell(ID, value, false);
    } else if (value == kGift) {
        ConvertToGift();
    } else if (value == kRewardedVideoGift) {
        ConvertToRewardedVideoAd();
        // An offer left over from a run that ended without unloading the board. The new grid did not
        // pick it, so unless it is made the grid's offer, a video watched for it would give nothing.
        if (BulletsGrid* grid = OwnerGrid(); grid && grid->rewardedGiftCell == BulletsGrid::kNoCell)
            grid->rewardedGiftCell = ID;
    }
}

// Null empties the cell. The reference is stored first because ResetBulletPosition reads it, not
// the argument. Whatever was saved is overwritten, including a gift or offer, and a bullet that
// was here is not handed to the pool, so a caller that drops one must return it itself.
void BulletsGridCell::SetBullet(Bullet* value) {
    bullet = value;
    if (Bullet* resting = bullet.Get()) {
        ResetBulletPosition();
        SetCellValue(resting->Level());
        SetLevelText(resting->Level());
    } else {
        SetCellValue(kEmpty);
        SetLevelText(0);
    }
}

void BulletsGridCell::ResetBulletPosition() {
    if (Bullet* resting = bullet.Get()) resting->transform()->localPosition = PositionInGrid;
}

void BulletsGridCell::DragBullet(Vector2 screenPosition) {
    Bullet* dragged = bullet.Get();
    Camera* camera = DragHandlerCamera.Get();
    if (!dragged || !camera) return;
    // The board camera looks straight down, so this depth keeps the bullet at its height under the finger.
    const float depth = camera->transform()->position().y - dragged->transform()->position().y;
    dragged->transform()->SetPosition(camera->ScreenToWorldPoint({screenPosition.x, screenPosition.y, depth}));
}

// Runs on the cell that receives the bullet, with other as its source. An empty target takes the
// bullet over and equal levels merge; otherwise both cells keep what they hold. Level 3 dropped on
// level 3 leaves level 4 here and the source empty, while level 3 on level 4 changes neither.
void BulletsGridCell::TransferBullet(BulletsGridCell* other) {
    if (!other || other == this) return;
    Bullet* moving = other->bullet.Get();
    if (!moving) return;
    EnableBin(false, moving->Level());

    const int32_t value = CellValue();
    // SetBullet would overwrite the saved gift or offer, so such a cell turns the bullet away.
    if (value == kRewardedVideoGift || value == kGift) return;

    if (!ContainsBullet()) {
        SetBullet(moving);
        other->SetBullet(nullptr);
        return;
    }

    Bullet* resting = bullet.Get();
    const int32_t level = resting->Level();
    // Two bullets of MAX_BULLET_LEVEL stay apart, since CellValue would reject a saved level above
    // it and empty the cell.
    if (moving->Level() != level || level + 1 > GlobalValues::MAX_BULLET_LEVEL) return;

    if (BulletsPool* pool = BulletsPool::Instance.Get()) {
        pool->ReturnBullet(resting);
        pool->ReturnBullet(moving);
    }
    // Both references are cleared because GetBullet can hand a pooled bullet out again, and a cell
    // still pointing to it would move or merge a bullet in use elsewhere.
    SetBullet(nullptr);
    other->SetBullet(nullptr);
    Feedback::ShowBurst(mergeParticles);
    if (GameManager* game = GameManager::instance.Get()) game->SpawnBulletInCell(ID, level + 1, true);
    if (TutorialScript* tutorial = TutorialScript::Instance.Get()) tutorial->OnMergedBullets();
    Feedback::PlaySound(SoundType::merge);
    Feedback::HapticPulse();
}

void BulletsGridCell::EnableBin(bool active, int32_t value) {
    if (GameManager* game = GameManager::instance.Get()) game->EnableBulletsBin(active, value);
}

void BulletsGridCell::ToggleSelectedParticles(bool state) { Feedback::SetShown(selectParticles, state); }

void BulletsGridCell::EnableDragHandler() {
    if (BulletsGridCellDragHandler* handler = dragHandler.Get()) handler->SetEnabled(true);
}

void BulletsGridCell::DisableDragHandler() {
    if (BulletsGridCellDragHandler* handler = dragHandler.Get()) handler->SetEnabled(false);
}

void BulletsGridCell::SetSize(Vector2 size) {
    if (RectTransform* rect = m_rect.Get()) rect->SetSize(size);
}

void BulletsGridCell::ConvertToGift() {
    SetCellValue(kGift);
    Feedback::SetShown(m_gift, true);
    ShowLevelText(false);
}

void BulletsGridCell::OpenGift() {
    Feedback::SetShown(m_gift, false);
    Feedback::ShowBurst(giftParticles);
    ShowLevelText(true);
    if (GameManager* game = GameManager::instance.Get()) game->SpawnGiftBulletInCell(ID);
}

void BulletsGridCell::ConvertToRewardedVideoAd() {
    SetCellValue(kRewardedVideoGift);
    if (ImageFillTimer* countdown = timer.Get()) countdown->SetEnabled(true);
    Feedback::SetShown(m_gift, true);
    ShowLevelText(false);
}

void BulletsGridCell::OnClickRewardedVideo() {
    if (QuorvelMediation::CustomAdsScript* ads = QuorvelMediation::CustomAdsScript::Instance.Get())
        ads->ShowRewardedVideo(QuorvelMediation::VideoType::BulletGiftReward, "BulletGiftReward");
}

void BulletsGridCell::OpenRewardedVideoGift() {
    // Switching the countdown off runs DisableRewardedVideoGift through its hook. A countdown that is
    // not running has no hook to run, and the offer would keep its gift box over the new bullet.
    ImageFillTimer* countdown = timer.Get();
    if (countdown && countdown->isActiveAndEnabled())
        countdown->SetEnabled(false);
    else
        DisableRewardedVideoGift();
    Feedback::ShowBurst(giftParticles);
    // One below the highest bullet: 8 gives 7, while 1 or 0 would fall below the first level and
    // is held at 1.
    const int32_t level = std::max(1, GlobalValues::HighestBulletInGrid - 1);
    // Spawned last: DisableRewardedVideoGift saves kEmpty, and running it afterwards would wipe
    // the saved level of the new bullet.
    if (GameManager* game = GameManager::instance.Get()) game->SpawnBulletInCell(ID, level, true);
}

void BulletsGridCell::DisableRewardedVideoGift() {
    SetCellValue(kEmpty);
    Feedback::SetShown(m_gift, false);
    ShowLevelText(true);
    if (BulletsGrid* grid = OwnerGrid()) grid->ResetRewardedVideoCell();
}

void BulletsGridCell::PlayShotParticles() { Feedback::ShowBurst(shotParticles); }

void BulletsGridCell::Clear() {
    if (ImageFillTimer* countdown = timer.Get(); countdown && countdown->enabled()) countdown->SetEnabled(false);
    Feedback::SetShown(m_gift, false);
    ShowLevelText(true);
    if (Bullet* resting = bullet.Get())
        if (BulletsPool* pool = BulletsPool::Instance.Get()) pool->ReturnBullet(resting);
    // Comes last, since the bullet must still be referenced when it goes to the pool. It also
    // saves kEmpty over a plain gift, for which the steps above only hide the box.
    SetBullet(nullptr);
}

void BulletsGridCell::ShowLevelText(bool shown) {
    if (Text* label = m_levelText.Get()) label->gameObject()->SetActive(shown);
}

void BulletsGridCell::SetLevelText(int32_t level) {
    if (Text* label = m_levelText.Get()) label->text = std::to_string(level);
}

BulletsGrid* BulletsGridCell::OwnerGrid() const {
    if (BulletsGrid* grid = gameObject()->GetComponentInParent<BulletsGrid>()) return grid;
    if (GameManager* game = GameManager::instance.Get()) return game->bulletsGrid.Get();
    return nullptr;
}

void BulletsGridCell::Inspect(Inspector& in) {
    in.Field("bullet", bullet);
    in.Field("m_gift", m_gift);
    in.Field("m_rect", m_rect);
    in.Field("timer", timer);
    in.Field("m_levelText", m_levelText);
    in.Field("dragHandler", dragHandler);
    in.Field("giftParticles", giftParticles);
    in.Field("shotParticles", shotParticles);
    in.Field("mergeParticles", mergeParticles);
    in.Field("selectParticles", selectParticles);
    in.Field("DragHandlerCamera", DragHandlerCamera);
    in.Field("ID", ID);
    in.Field("PositionInGrid", PositionInGrid);
    // Reading this can write: CellValue empties and reports a damaged saved value. The same goes
    // for the gift and offer properties below, which read through it.
    in.Property("CellValue", [this] { return CellValue(); });
    in.Property("ContainsBullet", [this] { return ContainsBullet(); });
    in.Property("ContainsGift", [this] { return ContainsGift(); });
    in.Property("ContainsRewardedVideoAd", [this] { return ContainsRewardedVideoAd(); });
    in.Property("Key", [this] { return Key(); });
    in.Operation("ResetBulletPosition", [this] { ResetBulletPosition(); });
    in.Operation("ToggleSelectedParticles", [this](int state) { ToggleSelectedParticles(state != 0); });
    in.Operation("EnableDragHandler", [this] { EnableDragHandler(); });
    in.Operation("DisableDragHandler", [this] { DisableDragHandler(); });
    in.Operation("ConvertToGift", [this] { ConvertToGift(); });
    in.Operation("OpenGift", [this] { OpenGift(); });
    in.Operation("ConvertToRewardedVideoAd", [this] { ConvertToRewardedVideoAd(); });
    in.Operation("OnClickRewardedVideo", [this] { OnClickRewardedVideo(); });
    in.Operation("OpenRewardedVideoGift", [this] { OpenRewardedVideoGift(); });
    in.Operation("DisableRewardedVideoGift", [this] { DisableRewardedVideoGift(); });
    in.Operation("PlayShotParticles", [this] { PlayShotParticles(); });
    in.Operation("Clear", [this] { Clear(); });
}

}  // namespace Tesslin
