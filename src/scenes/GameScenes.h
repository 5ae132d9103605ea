#pragma once
// The game's scene set, as the host installs it: its scenes, templates and static fields, and what
// the scenario driver aims at in them. (Each class that keeps process-wide state registers its own
// reset beside that state.)

#include "platform/engine/SceneManager.h"
#include "platform/host/Registration.h"

namespace Tesslin::Scenes {

// Adds the start-up scene (when it exists) and the gameplay scene, the direct-launch prelude, the
// templates and resources, and the static fields' inspection.
void Register(Engine::SceneRegistry& scenes);
// The same, plus what the scenario driver aims at in the gameplay scene (the board, the bin).
void Register(Engine::Host::HostRegistration& host);

// The gameplay scene, with its editor values.
void BuildGameplayScene();

// The start-up scene: the layer's objects (they survive every load) and the splash screen.
void BuildStartupScene();

// What start-up leaves alive for the rest of the app, as if it had completed at once with every
// plug-in Successfull: the layer of the start-up scene, for a launch straight into a later scene.
void BuildLayerObjects();

// The layer's objects of the start-up scene alone, without the splash screen and without starting
// anything: for a scene that starts the plug-ins itself (the ad test scene).
void BuildMediationLayer();

}  // namespace Tesslin::Scenes
