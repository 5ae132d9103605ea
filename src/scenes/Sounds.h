#pragma once
// The sounds the game names, synthesized at start-up rather than loaded from files: short effects
// for coins, taps, merges, the bin, the panels and the run, and a looping tune for the background.
// Each is registered as a SoundSource under the clip's name.

#include <string>

#include "platform/engine/audio/SoundSamples.h"

namespace Tesslin::Scenes {

// The samples of one of the game's clips by name (none for a name the game does not use).
Engine::SoundSamples SynthesizeClip(const std::string& name);

// Registers every clip the scenes name. Safe to call at every launch.
void RegisterSounds();

}  // namespace Tesslin::Scenes
