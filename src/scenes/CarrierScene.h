#pragma once
// The run's side of the gameplay scene: the carrier at the track's start with its input, movement and
// contacts, the two camera holders with the main camera handed to the forward one, the input kit's
// control panel covering the screen, the guns' holder with one gun per board column, the gun models
// with their settings records, and the ride of the board's bullets in front of the carrier.

#include "platform/engine/Resources.h"

namespace Engine {
class GameObject;
class Transform;
}  // namespace Engine

namespace Tesslin {
class BoardRide;
class BulletsGrid;
class GameManager;
class GunsHolder;
class Player;
class PlayerMovement;
}  // namespace Tesslin

namespace Tesslin::Scenes {

struct CarrierObjects {
    Player* player = nullptr;
    PlayerMovement* movement = nullptr;
    GunsHolder* guns = nullptr;
    BoardRide* ride = nullptr;
    Engine::GameObject* controlPanel = nullptr;
};

// Builds the carrier and everything that rides with it, hands `mainCamera` (a root object, placed
// where the merge phase sees the board from) to the forward camera holder in that same place, and
// wires the game manager's run references. The guns' holder waits at the track's start until the
// track's generator places it behind the finish line.
CarrierObjects BuildCarrier(GameManager* game, BulletsGrid* grid, Engine::Transform* mainCamera);

// The gun models in unlocking order, as the guns' holder lists them.
inline constexpr int kGunModels = 5;

}  // namespace Tesslin::Scenes
