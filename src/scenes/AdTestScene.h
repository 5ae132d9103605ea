#pragma once
// The ad test scene: the layer's objects and the ad test panel, in place of the splash screen, for
// trying the layer out. It starts the plug-ins itself.

namespace Tesslin::Scenes {

inline constexpr int kAdTestSceneIndex = 2;

void BuildAdTestScene();

}  // namespace Tesslin::Scenes
