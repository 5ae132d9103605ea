#include "grid/BulletsGrid.h"

#include <algorithm>
#include <string>

#include "game/GameManager.h"
#include "game/GlobalValues.h"
#include "grid/Bullet.h"
#include "grid/BulletsGridCell.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Inspector.h"
#include "platform/engine/Log.h"

namespace Tesslin {

using namespace Engine;

namespace {

// Early levels get a smaller board: below each band's first level after it the board has the band's
// rows; from the last band's end on (level 12) it has its configured rows.
struct RowBand {
    int32_t untilLevel;  // the first level past the band
    int32_t rows;
};
constexpr RowBand kRowBands[] = {{6, 3}, {12, 4}};

std::string CellText(Vector2Int cell) { return "(" + std::to_string(cell.x) + ", " + std::to_string(cell.y) + ")"; }

}  // namespace

void BulletsGrid::Awake() {
    const int32_t levelNumber = GameManager::LevelNumber();
    for (const RowBand& band : kRowBands)
        if (levelNumber < band.untilLevel) {
            gridSize.y = band.rows;
            break;
        }
    InstantiateGrid();
}

void BulletsGrid::InstantiateGrid() {
    const int32_t columns = std::max(0, gridSize.x);
    const int32_t rows = std::max(0, gridSize.y);
    gridCells = Array2D<Ref<BulletsGridCell>>(columns, rows);
    rewardedGiftCell = kNoCell;
    // Nothing is offered on the first level after a launch.
    bool offerMade = GlobalValues::LevelsThisSession == 0;
    if (!cellPrefab) {
        if (columns * rows > 0) Debug::LogError("BulletsGrid: no cell template, the board stays empty");
        return;
    }
    const float worldHeight = transform()->position().y;
    for (int32_t i = 0; i < columns * rows; ++i) {
        const int32_t x = i % columns;
        const int32_t y = i / columns;
        GameObject* object = Instantiate(*cellPrefab, transform());
        BulletsGridCell* cell = object ? object->GetComponent<BulletsGridCell>() : nullptr;
        if (!cell) {
            Debug::LogError("BulletsGrid: the cell template carries no BulletsGridCell");
            return;
        }
        object->name = "BulletsGridCell " + CellText({x, y});
        cell->ID = {x, y};
        cell->DragHandlerCamera = gridCamera;
        // Templates are built by code, so the size they would be given goes onto each copy instead.
        cell->SetSize(cellSize);

        const Vector2 p{(cellSize.x + cellSpacing.x) * static_cast<float>(x - columns / 2),
                        (cellSize.y + cellSpacing.y) * static_cast<float>(y)};
        cell->PositionInGrid = {p.x + bulletSpacing.x, worldHeight, p.y + bulletSpacing.y};
        object->transform()->localPosition = {p.x, p.y, 0.f};
        gridCells(x, y) = cell;

        if (!offerMade && cell->CellValue() == BulletsGridCell::kEmpty) {
            cell->ConvertToRewardedVideoAd();
            rewardedGiftCell = {x, y};
            offerMade = true;
        }
    }
}

BulletsGridCell* BulletsGrid::CellAt(Vector2Int cell) const {
    if (!gridCells.Contains(cell.x, cell.y)) return nullptr;
    return gridCells(cell.x, cell.y).Get();
}

Vector2Int BulletsGrid::GetEmptyCell() const {
    const int32_t columns = gridCells.width();
    for (int32_t i = 0; i < columns * gridCells.height(); ++i) {
        const Vector2Int id{i % columns, i / columns};
        if (BulletsGridCell* cell = CellAt(id); cell && cell->CellValue() == BulletsGridCell::kEmpty) return id;
    }
    return kNoCell;
}

bool BulletsGrid::AssignBulletToCell(Vector2Int cell, Bullet* bullet) {
    if (!bullet) return false;
    BulletsGridCell* target = CellAt(cell);
    if (!target) {
        Debug::LogError("BulletsGrid: no cell " + CellText(cell) + " for a bullet");
        return false;
    }
    // Under the holder before the cell places it: the cell places its bullet relative to the bullet's
    // parent, the first time as well as when it snaps back after a drag.
    if (GameObject* holder = bulletsHolder.Get()) bullet->transform()->SetParent(holder->transform());
    target->SetBullet(bullet);
    return true;
}

int32_t BulletsGrid::CountBulletsOfLevel(int32_t level) const {
    int32_t count = 0;
    for (const Ref<BulletsGridCell>& cell : gridCells)
        if (cell && cell->CellValue() == level) ++count;
    return count;
}

bool BulletsGrid::ReadData() {
    const int32_t columns = std::max(0, gridSize.x);
    ColumnHP.assign(static_cast<std::size_t>(columns), 0);
    ColumnFirstCells.assign(static_cast<std::size_t>(columns), nullptr);
    if (columns == 0) return false;

    BulletsGridCell* best = nullptr;
    for (int32_t x = 0; x < columns; ++x)
        for (int32_t y = 0; y < gridCells.height(); ++y) {
            BulletsGridCell* cell = CellAt({x, y});
            // A cell's saved value may run ahead of its bullet; what rides along is the bullet itself.
            Bullet* bullet = cell ? cell->bullet.Get() : nullptr;
            if (!bullet) continue;
            const auto column = static_cast<std::size_t>(x);
            ColumnHP[column] += bullet->HP();
            if (!ColumnFirstCells[column]) {
                ColumnFirstCells[column] = cell;
                if (!best || cell->ID.y < best->ID.y) best = cell;
            }
        }
    if (!best) return false;
    FirstBullet = best->bullet->gameObject();
    return true;
}

void BulletsGrid::AssignGiftsToEmptyCells() {
    for (int32_t i = 0; i < GlobalValues::GiftsPickedByPlayer; ++i) {
        const Vector2Int empty = GetEmptyCell();
        if (empty == kNoCell) break;
        CellAt(empty)->ConvertToGift();
    }
    GlobalValues::GiftsPickedByPlayer = 0;
}

void BulletsGrid::AssignRewardedGift() {
    if (rewardedGiftCell == kNoCell) return;
    BulletsGridCell* cell = CellAt(rewardedGiftCell);
    rewardedGiftCell = kNoCell;
    if (cell) cell->OpenRewardedVideoGift();
}

void BulletsGrid::ResetRewardedVideoCell() { rewardedGiftCell = kNoCell; }

void BulletsGrid::EnableSelectedParticles(bool active, int32_t value) {
    for (const Ref<BulletsGridCell>& cell : gridCells)
        if (cell && cell->CellValue() == value) cell->ToggleSelectedParticles(active);
}

void BulletsGrid::ShootFX() {
    for (const Ref<BulletsGridCell>& cell : gridCells)
        if (cell && cell->ContainsBullet()) cell->PlayShotParticles();
}

void BulletsGrid::SetupForTutorial() {
    for (const Ref<BulletsGridCell>& cell : gridCells) {
        if (!cell) continue;
        // Emptied for good: a bullet restored from the saved board goes back to the pool rather than
        // staying on the board unsaved, and a left-over offer is switched off, or its countdown would
        // later save the tutorial's bullet under it as an empty cell.
        cell->Clear();
        cell->DisableDragHandler();
    }
    GameManager* game = GameManager::instance.Get();
    for (int32_t x = 0; x < 2; ++x) {
        const Vector2Int id{x, 0};
        if (!CellAt(id)) continue;
        if (Bullet* bullet = game ? game->GetNewBullet(1) : nullptr) AssignBulletToCell(id, bullet);
        EnableCellDragHandler(id);
    }
}

void BulletsGrid::EnableCellDragHandler(Vector2Int cell) {
    if (BulletsGridCell* target = CellAt(cell)) target->EnableDragHandler();
}

void BulletsGrid::Inspect(Inspector& in) {
    in.Field("gridSize", gridSize);
    in.Field("cellSize", cellSize);
    in.Field("cellSpacing", cellSpacing);
    in.Field("bulletSpacing", bulletSpacing);
    in.Field("gridCamera", gridCamera);
    in.Field("bulletsHolder", bulletsHolder);
    in.Property("cellPrefab", [this] { return std::string(cellPrefab ? cellPrefab->name : ""); });
    in.Field("gridCells", gridCells);
    in.Field("rewardedGiftCell", rewardedGiftCell);
    in.Field("ColumnFirstCells", ColumnFirstCells);
    in.Field("ColumnHP", ColumnHP);
    in.Field("FirstBullet", FirstBullet);
    in.Property("GridWidth", [this] { return GridWidth(); });
    in.Property("EmptyCellX", [this] { return GetEmptyCell().x; });
    in.Property("EmptyCellY", [this] { return GetEmptyCell().y; });
    in.Operation("InstantiateGrid", [this] { InstantiateGrid(); });
    in.Operation("ReadData", [this] { ReadData(); });
    in.Operation("AssignGiftsToEmptyCells", [this] { AssignGiftsToEmptyCells(); });
    in.Operation("AssignRewardedGift", [this] { AssignRewardedGift(); });
    in.Operation("ResetRewardedVideoCell", [this] { ResetRewardedVideoCell(); });
    in.Operation("ShootFX", [this] { ShootFX(); });
    in.Operation("SetupForTutorial", [this] { SetupForTutorial(); });
}

}  // namespace Tesslin
