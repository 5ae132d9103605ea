#pragma once
// One square of the board: a bullet, a gift, a rewarded-video offer or nothing, saved under its
// cell key so the board survives from level to level.

#include <cstdint>
#include <string>

#include "platform/engine/Math.h"
#include "platform/engine/MonoBehaviour.h"

namespace Engine {
class Camera;
class RectTransform;
class Text;
}  // namespace Engine

class ImageFillTimer;

namespace Tesslin {

class Bullet;
class BulletsGrid;
class BulletsGridCellDragHandler;

class BulletsGridCell : public Engine::MonoBehaviour {
public:
    // What a cell's saved value holds when it is not a bullet level (1 … 40).
    enum Content : int32_t { kEmpty = 0, kGift = -1, kRewardedVideoGift = -2 };

    // Editor references of the cell template.
    Engine::Ref<Bullet> bullet;
    Engine::Ref<Engine::GameObject> m_gift;
    Engine::Ref<Engine::RectTransform> m_rect;
    Engine::Ref<ImageFillTimer> timer;
    Engine::Ref<Engine::Text> m_levelText;
    Engine::Ref<BulletsGridCellDragHandler> dragHandler;
    Engine::Ref<Engine::GameObject> giftParticles;
    Engine::Ref<Engine::GameObject> shotParticles;
    Engine::Ref<Engine::GameObject> mergeParticles;
    Engine::Ref<Engine::GameObject> selectParticles;

    Engine::Ref<Engine::Camera> DragHandlerCamera;
    Engine::Vector2Int ID{-1, -1};
    Engine::Vector3 PositionInGrid;

    // "BulletGridCell :(x, y)"
    static std::string KeyOf(Engine::Vector2Int id);
    // The key of this cell's saved value, made once for its ID: the board reads every cell several
    // times per drag, and a new text each time would cost an allocation per read.
    const std::string& Key() const;
    // The saved content: a level 1 … 40 or a Content. A saved value outside that range (a damaged
    // preferences file) reads as empty, is saved as kEmpty and reported once.
    int32_t CellValue() const;
    void SetCellValue(int32_t value);

    bool ContainsBullet() const { return static_cast<bool>(bullet); }
    bool ContainsGift() const { return CellValue() == kGift; }
    bool ContainsRewardedVideoAd() const { return CellValue() == kRewardedVideoGift; }

    // The `Bullet` property: stores the reference, places the bullet and saves its level (or 0).
    void SetBullet(Bullet* value);
    void ResetBulletPosition();
    void DragBullet(Engine::Vector2 screenPosition);
    void TransferBullet(BulletsGridCell* other);
    void EnableBin(bool active, int32_t value);
    void ToggleSelectedParticles(bool state);
    void EnableDragHandler();
    void DisableDragHandler();
    void SetSize(Engine::Vector2 size);
    void ConvertToGift();
    void OpenGift();
    void ConvertToRewardedVideoAd();
    void OnClickRewardedVideo();
    void OpenRewardedVideoGift();
    void DisableRewardedVideoGift();
    void PlayShotParticles();

    // Takes everything off the cell and saves it empty: a running offer is switched off, a gift box
    // put away and a bullet handed back to the pool.
    void Clear();

    void Inspect(Engine::Inspector& in) override;

protected:
    void Start() override;

private:
    void ShowLevelText(bool shown);
    void SetLevelText(int32_t level);
    // The grid the cell belongs to: the one above it, else the game's.
    BulletsGrid* OwnerGrid() const;

    mutable std::string key_;
    mutable Engine::Vector2Int keyFor_{-1, -1};  // the ID key_ was made for; ID is an editor field
};

}  // namespace Tesslin
