#pragma once
// The editor data of the merge board: the 40 bullet templates and their pictures, the cell template,
// and builders for the board (with its camera and canvas), the bullet pool and the bin, so that the
// gameplay scene and the tests assemble the very same objects.

#include "platform/engine/Math.h"
#include "platform/engine/Resources.h"

namespace Engine {
class Camera;
class Canvas;
class GameObject;
class Transform;
}  // namespace Engine

namespace Tesslin {
class BulletsGrid;
class MissionsManager;
}  // namespace Tesslin

namespace Tesslin::Scenes {

// Registers "Bullets/Bullet (1)" … "Bullets/Bullet (40)" and the pictures "Renders/Bullets/1" …
// "Renders/Bullets/40" (the sprite names "bullet_1" … "bullet_40"). Safe to call at every launch.
void RegisterBulletTemplates();

// The cell template, also registered under kCellTemplatePath by RegisterBulletTemplates.
inline constexpr const char* kCellTemplatePath = "Prefabs/BulletsGridCell";
const Engine::Template& CellTemplate();

struct BoardObjects {
    Engine::GameObject* root = nullptr;
    Engine::Camera* camera = nullptr;
    Engine::Canvas* canvas = nullptr;
    BulletsGrid* grid = nullptr;
    Engine::GameObject* bulletsHolder = nullptr;
};

// The board as the gameplay scene has it: an orthographic camera looking straight down at a
// world-space canvas that carries the BulletsGrid, and the holder of the board's bullets. The cells
// are made when the grid wakes, at the end of the build that this call is part of (or at its own end).
//
// Keep the board's root at height 0 and unrotated: a cell's bullet rests at the grid's world height
// measured from the holder, and the holder sits at the root.
BoardObjects BuildBoard(Engine::Transform* parent = nullptr);

// The scene's one BulletsPool.
Engine::GameObject* BuildBulletsPool(Engine::Transform* parent = nullptr);

// The bin, as an element of a screen-space canvas (`parent`), at `position` from `anchor` (by
// default near the bottom right corner). Its Animation has the clips "BulletsBinEnable" and
// "BulletsBinDisable" for GameManager's bulletsBinAnimation.
Engine::GameObject* BuildBulletsBin(Engine::Transform* parent, MissionsManager* missions = nullptr,
                                    Engine::Vector2 anchor = {1.f, 0.f}, Engine::Vector2 position = {-150.f, 220.f});

}  // namespace Tesslin::Scenes
