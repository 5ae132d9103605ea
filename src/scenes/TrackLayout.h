#pragma once
// The geometry of the track, in world units, shared by every builder that places something on it
// (the track itself, the carrier and its riding bullets, the guns, the cameras).
//
// The frame: +z runs forward along the track, x = 0 is the track's middle, y = 0 its surface, and
// the carrier starts at the origin. The track's own colliders (bricks, hexagons, boosters, cash,
// the finish line, the end wall) are solid, not triggers: whatever moves along the track (the
// carrier, the bullets) carries a trigger collider and a kinematic body, so that every pair with a
// mover reports while the thousand standing bricks are never paired with each other.

#include <array>
#include <cstdint>

#include "platform/engine/Math.h"

namespace Tesslin::Scenes::TrackLayout {

// ---- the brick section ----
// Brick scale and the gap added to the step between bricks (the generator's cellSize and spacing).
inline constexpr Engine::Vector3 kBrickCellSize{0.6f, 0.6f, 0.6f};
inline constexpr Engine::Vector3 kBrickSpacing{0.1f, 0.1f, 0.1f};
// Brick column x = kBrickColumnStep × (column − columns div 2). The riding bullets of board column
// c use the same x, so a column of bullets that breaks through clears the carrier's way.
inline constexpr float kBrickColumnStep = kBrickCellSize.x + kBrickSpacing.x;
// One brick row to the next along z.
inline constexpr float kBrickRowStep = kBrickCellSize.y + kBrickSpacing.y;
// A brick stands on the field from kBrickBottom to kBrickTop: riding bullets must pass at a height
// in between.
inline constexpr float kBrickBottom = kBrickSpacing.y;
inline constexpr float kBrickTop = kBrickBottom + kBrickCellSize.y;
// Path tiles: five rows of bricks each (5 × 0.7 = 3.5), tile k starting at k × kTileLength.
inline constexpr int32_t kCellsPerTile = 5;
inline constexpr float kTileLength = kBrickRowStep * static_cast<float>(kCellsPerTile);
inline constexpr float kTrackWidth = 4.f;
inline constexpr float kTileThickness = 0.1f;
// The brick section's origin; its first tile (and its first brick row) starts one tile further.
inline constexpr float kBricksSectionZ = 2.f;
// The bricks' parent, relative to the section: row 0 in the middle of the first tile's first row.
inline constexpr float kBricksParentZ = kTileLength + kBrickRowStep / 2.f;
// The board's camera looks straight down on the carrier's start (z −1.5 … 4.5) and draws over
// the main camera, so the track leaves that stretch empty: the first tile starts beyond it.
inline constexpr float kFirstTileZ = kBricksSectionZ + kTileLength;
// The finish line: a thin gate across the track (its z is set by the generator).
inline constexpr Engine::Vector3 kFinishLineSize{kTrackWidth, 1.5f, 0.2f};
// How far behind the finish line the guns' holder stands (the generator's own rule).
inline constexpr float kGunsBehindFinish = 1.f;

// ---- the next section (the steered run), z measured from its origin ----
// Rows of three hexagons that together close the track: the carrier has to shoot a way through.
inline constexpr int32_t kHexagonRows = 8;
inline constexpr float kFirstHexagonRowZ = 7.f;
inline constexpr float kHexagonRowStep = 8.f;
inline constexpr std::array<float, 3> kHexagonColumnsX{-1.15f, 0.f, 1.15f};
inline constexpr float kHexagonDiameter = 1.1f;
inline constexpr float kHexagonHeight = 0.9f;
// Hit points by row (growing along the track) and, within a row, the middle one stronger.
inline constexpr std::array<int32_t, kHexagonRows> kHexagonRowHP{6, 12, 20, 30, 45, 65, 90, 120};
inline constexpr int32_t kMiddleHexagonBonusPercent = 50;
// One booster place halfway between two hexagon rows, on alternating sides (±boosterOffset).
inline constexpr float kBoosterSide = 0.875f;
inline constexpr Engine::Vector3 kBoosterGateSize{1.6f, 1.2f, 0.2f};
// The wall that ends every run, and the end model behind it.
inline constexpr float kEndWallZ = kFirstHexagonRowZ + kHexagonRowStep * kHexagonRows + 2.f;
inline constexpr Engine::Vector3 kEndWallSize{kTrackWidth + 1.f, 2.5f, 0.6f};
inline constexpr float kEndModelZ = kEndWallZ + 2.5f;
inline constexpr float kNextSectionLength = kEndModelZ + 3.f;

}  // namespace Tesslin::Scenes::TrackLayout
