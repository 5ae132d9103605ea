#pragma once
// The engine's own test scenes, for the driver's and the engine's scenario tests. They sit at
// indices of their own, apart from the game's scenes.

#include "platform/host/Registration.h"

namespace Engine::Host::TestScenes {

constexpr int kMain = 100;   // probes of the lifecycle, clock, routines, delayed calls, saves, random
constexpr int kOther = 101;  // the scene the main one hops to
constexpr int kBoard = 102;  // buttons, a board of cells seen by its own camera, a bin, the input kit

void Register(HostRegistration& host);

}  // namespace Engine::Host::TestScenes
