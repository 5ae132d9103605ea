#pragma once
// The track of the gameplay scene: the brick section (generated at Shoot) with its finish line, the
// next section with its hexagons, cash drops and booster places, and the wall that ends the run;
// and the templates of bricks, path tiles and boosters. Geometry comes from TrackLayout.h.

#include <vector>

#include "game/GameManager.h"

namespace Engine {
class GameObject;
class Transform;
}  // namespace Engine

namespace Tesslin {
class BricksGrid;
class BulletsGrid;
}  // namespace Tesslin

namespace Tesslin::Scenes {

struct TrackObjects {
    Engine::GameObject* root = nullptr;
    BricksGrid* bricksGrid = nullptr;  // its gunsHolder is wired by whoever builds the guns
    Engine::GameObject* bricksSection = nullptr;
    Engine::GameObject* finishLine = nullptr;
    Engine::GameObject* nextSection = nullptr;
    Engine::GameObject* endWall = nullptr;
    Engine::Transform* endModelPlace = nullptr;  // where the end model (Girl or Tank) stands
    std::vector<Engine::Ref<Engine::Transform>> boosterPositions;
};

// One template per hit-point value, brick k + 1 at index k.
const std::vector<const Engine::Template*>& BrickTemplates();
const Engine::Template& TileTemplate();
// The booster kinds with their weights, in the order GameManager walks them.
const std::vector<BoosterPrefab>& BoosterKinds();

TrackObjects BuildTrack(BulletsGrid* board);

}  // namespace Tesslin::Scenes
