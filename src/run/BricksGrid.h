#pragma once
// The brick section of the track, generated when the player shoots: one column of bricks per board
// column, each column carrying about as many hit points as that column's bullets, a handful of gift
// bricks, the path tiles under them, and the finish line, the guns and the next section placed
// behind them.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/Array2D.h"
#include "platform/engine/Math.h"
#include "platform/engine/MonoBehaviour.h"
#include "platform/engine/Resources.h"

namespace Tesslin {

class BulletsGrid;

class BricksGrid : public Engine::MonoBehaviour {
public:
    Engine::Vector2Int gridSize;  // x columns, y rows; set when generating
    Engine::Vector3 cellSize;     // every brick's scale; x and y are most of the step between bricks
    Engine::Vector3 spacing;      // added to the step; y is also the bricks' height above the field
    int32_t cellsPerTile = 5;
    float tileLength = 3.5f;
    int32_t minGiftsCount = 3;
    int32_t maxGiftsCount = 8;
    // The board's own ColumnHP (not a copy): the board sees what the bricks used up.
    std::vector<int32_t>* bulletsColumnHP = nullptr;
    Engine::Array2D<Engine::Ref<Engine::GameObject>> gridCells;
    Engine::Ref<BulletsGrid> bulletsGrid;
    // Template k is the brick with k + 1 hit points.
    std::vector<const Engine::Template*> brickPrefabs;
    const Engine::Template* tilePrefab = nullptr;
    Engine::Ref<Engine::GameObject> finishLine;
    Engine::Ref<Engine::GameObject> gunsHolder;
    Engine::Ref<Engine::GameObject> nextSection;
    Engine::Ref<Engine::GameObject> bricksParent;
    Engine::Ref<Engine::GameObject> bricksSection;

    // (board columns, 10 × (highest bullet level div 4 + 1)).
    Engine::Vector2Int SetGridSize() const;

    void SpawnBricksInGrid();
    void InitializeGrid();
    void InstantiatePath();
    void InstantiateGrid();
    void ShuffleColumnsOfGrid();
    void SetInvincible(int32_t index);

    void Inspect(Engine::Inspector& in) override;

private:
    int32_t ColumnHP(int32_t x) const;
    void SetColumnHP(int32_t x, int32_t value);
};

}  // namespace Tesslin
