#pragma once
// The one entry point of a fault run (`--faults PROFILE`): reads the JSON fault profile at `path`
// (docs/faults.md) and installs it for the rest of the process, its draws made from `seed`.
// Returns an empty text when installed, else what is wrong ("cannot be read", or the key and the
// value at fault); on an error nothing is installed and the simulators behave as their settings say.

#include <cstdint>
#include <string>

namespace Sim {

std::string LoadFaultProfile(const std::string& path, uint64_t seed);

// Takes the installed profile away (the simulators go back to their settings alone).
void ClearFaultProfile();

}  // namespace Sim
