#pragma once
// The pictures and looks the game names, made in code at start-up rather than loaded from files:
// one shaped, coloured badge with its number per bullet level, the board's cells, the buttons, the
// bin and its lid, the coin, the icons, the bars and rings, and the skies. Each is registered as a
// PictureSource under the sprite name the scene gives it, and drawn when a renderer first asks.

#include <cstdint>

#include "platform/engine/Color.h"
#include "platform/engine/MeshRenderer.h"
#include "platform/engine/Picture.h"

namespace Tesslin::Scenes {

// One colour per bullet level: neighbouring levels far apart on the colour wheel, so that a pair
// to merge is found at a glance.
Engine::Color BulletColor(int32_t level);
// The bullet's shape on the board; its badge has the same outline (circle, hexagon, square, ball).
Engine::PrimitiveType BulletMesh(int32_t level);

// The colour of a gun model (1 …), shared by its model on the track and its icon ("gun_1" …).
Engine::Color GunColor(int model);

// The badge of one level, `size` pixels square.
Engine::Picture DrawBulletBadge(int32_t level, int size);

// Registers every picture the scenes name. Safe to call at every launch.
void RegisterPictures();

}  // namespace Tesslin::Scenes
