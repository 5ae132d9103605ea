/*
 * Builds the brick section from the board's state in four steps whose order matters.
 * InitializeGrid sets the grid size and points bulletsColumnHP at the board's list, and the later
 * steps read both. InstantiatePath lays the tiles and moves what stands behind them,
 * InstantiateGrid deals each column's hit points out to its bricks row by row, and
 * ShuffleColumnsOfGrid then mixes the finished bricks within their columns. Dealing lowers the
 * board's own ColumnHP, so a second run starts from what the first one left.
 */
#include "run/BricksGrid.h"

#include <algorithm>
#include <string>
#include <utility>

#include "game/GlobalValues.h"
#include "grid/Bullet.h"
#include "grid/BulletsGrid.h"
#include "grid/BulletsGridCell.h"
#include "platform/engine/Inspector.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "run/Brick.h"

namespace Tesslin {

using namespace Engine;

// The division drops the remainder, so rows grow in steps of 10: levels 0 to 3 give 10 rows, 4 to
// 7 give 20. Without a board there are no columns.
Vector2Int BricksGrid::SetGridSize() const {
    const int32_t columns = bulletsGrid ? bulletsGrid->GridWidth() : 0;
    return {columns, 10 * (GlobalValues::HighestBulletInGrid / 4 + 1)};
}

// Reads outside the list give 0 and SetColumnHP ignores such writes, so callers need no bounds
// checks.
int32_t BricksGrid::ColumnHP(int32_t x) const {
    if (!bulletsColumnHP || x < 0 || static_cast<std::size_t>(x) >= bulletsColumnHP->size()) return 0;
    return (*bulletsColumnHP)[static_cast<std::size_t>(x)];
}

void BricksGrid::SetColumnHP(int32_t x, int32_t value) {
    if (!bulletsColumnHP || x < 0 || static_cast<std::size_t>(x) >= bulletsColumnHP->size()) return;
    (*bulletsColumnHP)[static_cast<std::size_t>(x)] = value;
}

void BricksGrid::SpawnBricksInGrid() {
    InitializeGrid();
    InstantiatePath();
    InstantiateGrid();
    ShuffleColumnsOfGrid();
}

void BricksGrid::InitializeGrid() {
    gridSize = SetGridSize();
    bulletsColumnHP = bulletsGrid ? &bulletsGrid->ColumnHP : nullptr;
    // The strongest column, before the weak ones are raised: it always breaks through.
    int32_t strongest = 0;
    // On a tie the lower column stays the strongest. The search can't move below the raising: with
    // 20 rows, columns of 15 and 30 become 40 and 30, and the wrong one would win.
    for (int32_t x = 1; x < gridSize.x; ++x)
        if (ColumnHP(x) > ColumnHP(strongest)) strongest = x;
    for (int32_t x = 0; x < gridSize.x; ++x) {
        // Each cell needs at least one hit point, so a column that can't give more than one per
        // row is raised to two per row: with 20 rows, 20 becomes 40 and 21 stays.
        if (gridSize.y >= ColumnHP(x)) SetColumnHP(x, 2 * gridSize.y);
        const int32_t coin = Random::Range(0, 2);
        if (coin == 0 || GlobalValues::HighestBulletInGrid <= 4) SetInvincible(x);
    }
    SetInvincible(strongest);
}

// Marks only the bullet in the column's first cell, the same one BoardRide::ChooseLane looks at
// when it picks the carrier's lane.
void BricksGrid::SetInvincible(int32_t index) {
    if (!bulletsGrid || index < 0 || static_cast<std::size_t>(index) >= bulletsGrid->ColumnFirstCells.size()) return;
    BulletsGridCell* first = bulletsGrid->ColumnFirstCells[static_cast<std::size_t>(index)].Get();
    if (!first) return;  // a column without bullets
    if (Bullet* bullet = first->bullet.Get()) bullet->SetIsInvincible(true);
}

// With 20 rows, 5 cells per tile and a tile length of 3.5, tiles is 4: five tiles go at 3.5 to
// 17.5, the finish line half a tile further at 19.25, and the next section 21 past the brick
// section's own z. cellsPerTile must not be 0.
void BricksGrid::InstantiatePath() {
    const int32_t tiles = gridSize.y / cellsPerTile;
    Transform* path = transform()->parent();
    if (tilePrefab)
        for (int32_t k = 1; k <= tiles + 1; ++k) {
            GameObject* tile = Instantiate(*tilePrefab, path);
            tile->transform()->localPosition = {0.f, 0.f, tileLength * static_cast<float>(k)};
        }
    if (GameObject* finish = finishLine.Get()) {
        Transform* t = finish->transform();
        t->localPosition = {0.f, t->localPosition.y, tileLength * static_cast<float>(tiles + 1) + tileLength / 2.f};
    }
    if (GameObject* next = nextSection.Get()) {
        const float origin = bricksSection ? bricksSection->transform()->localPosition.z : 0.f;
        Transform* t = next->transform();
        t->localPosition = {0.f, t->localPosition.y, origin + tileLength * static_cast<float>(tiles + 2)};
    }
    // Reads the finish line's world position, so it has to come after the finish line has been
    // moved.
    if (GameObject* guns = gunsHolder.Get(); guns && finishLine) {
        Vector3 at = guns->transform()->position();
        at.z = finishLine->transform()->position().z + 1.f;
        guns->transform()->SetPosition(at);
    }
}

void BricksGrid::InstantiateGrid() {
    gridCells = Array2D<Ref<GameObject>>(gridSize.x, gridSize.y);
    int32_t gifts = Random::Range(minGiftsCount, maxGiftsCount + 1);
    const auto templates = static_cast<int32_t>(brickPrefabs.size());
    // Leaving here also keeps the clamp below from getting an upper bound of 0. The grid is
    // already sized, so the shuffle finds only empty cells and skips them.
    if (templates == 0) {
        Debug::LogError("BricksGrid: no brick templates to build the section from");
        return;
    }
    const int32_t columns = gridSize.x, rows = gridSize.y;
    Transform* parent = bricksParent ? bricksParent->transform() : transform();
    for (int32_t i = 0; i < columns * rows; ++i) {
        const int32_t x = i % columns, y = i / columns;
        const int32_t rem = ColumnHP(x);
        const int32_t left = rows - y - 1;
        const int32_t avg = rem / rows;
        // The larger of the two on both sides: hi never falls below the template count.
        const int32_t lo = std::max(avg - 3, 1);
        const int32_t hi = std::max(avg + 3, templates);
        // These bounds keep the rest of the column payable: low leaves no more than the later
        // cells can hold at hi each, high leaves at least lo for each of them. With 20 rows, 6
        // templates and 40 points, the first cell draws from 1 to min(40 - 19, 6) = 6. In the last
        // row left is 0, so a remainder of 3 gives 3 to 3 and is spent exactly.
        const int32_t low = std::max(lo, rem - hi * left);
        const int32_t high = std::min(rem - lo * left, hi);
        int32_t v = Random::Range(low, high + 1);
        // The value doubles as the template number, so it must lie within the list. A rich column
        // can exceed it: 200 points over 10 rows give lo = 17, which with 6 templates is cut to 6.
        if (v < 1 || v > templates) {
            Debug::LogError("Cell Error Value: " + std::to_string(v));
            v = std::clamp(v, 1, templates);
            Debug::LogError("Cell Value Fixed: " + std::to_string(v));
        }
        const Template* prefab = brickPrefabs[static_cast<std::size_t>(v - 1)];
        if (!prefab) continue;
        GameObject* object = Instantiate(*prefab, parent);
        Transform* t = object->transform();
        t->localScale = cellSize;
        Brick* brick = object->GetComponent<Brick>();
        if (brick) brick->Initialize(v);
        t->localPosition = {(cellSize.x + spacing.x) * static_cast<float>(x - columns / 2), spacing.y,
                            (cellSize.y + spacing.y) * static_cast<float>(y)};
        gridCells(x, y) = object;
        SetColumnHP(x, rem - v);
        // Cells are filled row by row, so the gifts land in the nearest rows: 7 gifts on 5 columns
        // take all of row 0 and two cells of row 1. The shuffle spreads them along the track.
        if (gifts > 0 && brick) {
            brick->ConvertToGift();
            --gifts;
        }
    }
}

void BricksGrid::ShuffleColumnsOfGrid() {
    const int32_t columns = gridCells.width(), rows = gridCells.height();
    for (int32_t x = 0; x < columns; ++x)
        for (int32_t y = 0; y < rows; ++y) {
            // Drawing from y upwards, y included, gives every order of the column the same chance.
            // Only the positions are swapped: bricks stay in their column, so its total holds, but
            // gridCells(x, y) no longer tells the row a brick stands in.
            const int32_t a = Random::Range(y, rows);
            GameObject* one = gridCells(x, a).Get();
            GameObject* other = gridCells(x, y).Get();
            if (!one || !other) continue;
            std::swap(one->transform()->localPosition, other->transform()->localPosition);
        }
}

void BricksGrid::Inspect(Inspector& in) {
    in.Field("gridSize", gridSize);
    in.Field("cellSize", cellSize);
    in.Field("spacing", spacing);
    in.Field("cellsPerTile", cellsPerTile);
    in.Field("tileLength", tileLength);
    in.Field("minGiftsCount", minGiftsCount);
    in.Field("maxGiftsCount", maxGiftsCount);
    // The pointer is null until InitializeGrid has run with a board, and an empty list is shown
    // then.
    in.Property("bulletsColumnHP", [this] { return bulletsColumnHP ? *bulletsColumnHP : std::vector<int32_t>{}; });
    in.Field("gridCells", gridCells);
    in.Field("bulletsGrid", bulletsGrid);
    in.Property("brickPrefabs", [this] {
        std::vector<std::string> names;
        for (const Template* prefab : brickPrefabs)
            names.push_back(prefab ? prefab->name : std::string());
        return names;
    });
    in.Property("tilePrefab", [this] { return tilePrefab ? tilePrefab->name : std::string(); });
    in.Field("finishLine", finishLine);
    in.Field("gunsHolder", gunsHolder);
    in.Field("nextSection", nextSection);
    in.Field("bricksParent", bricksParent);
    in.Field("bricksSection", bricksSection);
    in.Property("SetGridSize", [this] { return SetGridSize(); });
    in.Operation("SpawnBricksInGrid", [this] { SpawnBricksInGrid(); });
    in.Operation("InitializeGrid", [this] { InitializeGrid(); });
    in.Operation("InstantiatePath", [this] { InstantiatePath(); });
    in.Operation("InstantiateGrid", [this] { InstantiateGrid(); });
    in.Operation("ShuffleColumnsOfGrid", [this] { ShuffleColumnsOfGrid(); });
    in.Operation("SetInvincible", [this](int index) { SetInvincible(index); });
}

}  // namespace Tesslin
