#pragma once
// The panels of the gameplay scene with their editor values: continue, level complete (with its
// multiplier bar), gun upgrade, bullet unlock, free coins (with its bar), settings and rate-us.

namespace Engine {
class GameObject;
class Transform;
}  // namespace Engine

namespace Tesslin {
class GameManager;
}

namespace Tesslin::Scenes {

// The merge phase's buttons that open a panel, for the lists that hide them (on shoot, in the
// tutorial).
struct PanelOpeners {
    Engine::GameObject* freeCoins = nullptr;
};

// Builds every panel, hidden, on its own canvas above the rest of the interface, and sets the
// GameManager's panel fields; the buttons that open panels in the merge phase go on `mergeUi`.
PanelOpeners BuildPanels(GameManager* game, Engine::Transform* mergeUi);

}  // namespace Tesslin::Scenes
