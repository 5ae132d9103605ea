#pragma once
// The merge board: a rectangle of cells seen by its own camera. Its content lives in the cells'
// saved values; the grid finds empty cells, counts bullets, places gifts and the rewarded offer,
// and reads itself into column totals for the run.

#include <cstdint>
#include <vector>

#include "platform/engine/Array2D.h"
#include "platform/engine/Math.h"
#include "platform/engine/MonoBehaviour.h"
#include "platform/engine/Resources.h"

namespace Engine {
class Camera;
}

namespace Tesslin {

class Bullet;
class BulletsGridCell;

class BulletsGrid : public Engine::MonoBehaviour {
public:
    static constexpr Engine::Vector2Int kNoCell{-1, -1};

    Engine::Vector2Int gridSize{5, 5};
    Engine::Vector2 cellSize{0.5f, 0.5f};
    Engine::Vector2 cellSpacing{0.02f, 0.02f};
    Engine::Vector2 bulletSpacing{-0.05f, -0.05f};
    Engine::Ref<Engine::Camera> gridCamera;
    Engine::Ref<Engine::GameObject> bulletsHolder;
    const Engine::Template* cellPrefab = nullptr;
    Engine::Array2D<Engine::Ref<BulletsGridCell>> gridCells;
    Engine::Vector2Int rewardedGiftCell = kNoCell;
    std::vector<Engine::Ref<BulletsGridCell>> ColumnFirstCells;
    std::vector<int32_t> ColumnHP;
    Engine::Ref<Engine::GameObject> FirstBullet;

    int32_t GridWidth() const { return gridSize.x; }

    void InstantiateGrid();
    Engine::Vector2Int GetEmptyCell() const;
    // False (and nothing placed) without a bullet or a cell at that place.
    bool AssignBulletToCell(Engine::Vector2Int cell, Bullet* bullet);
    int32_t CountBulletsOfLevel(int32_t level) const;
    bool ReadData();
    void AssignGiftsToEmptyCells();
    void AssignRewardedGift();
    void ResetRewardedVideoCell();
    void EnableSelectedParticles(bool active, int32_t value);
    void ShootFX();
    void SetupForTutorial();
    void EnableCellDragHandler(Engine::Vector2Int cell);

    BulletsGridCell* CellAt(Engine::Vector2Int cell) const;

    void Inspect(Engine::Inspector& in) override;

protected:
    void Awake() override;
};

}  // namespace Tesslin
