#pragma once
// What a simulator's own operation throws when it cannot be done now because what it acts on is not
// there (`call AdViewer.Close` with no ad on the screen): the step fails, the way tapping a hidden
// button does, and the game has not crashed.

#include <stdexcept>

namespace Sim {

struct OperationRefused : std::invalid_argument {
    using std::invalid_argument::invalid_argument;
};

}  // namespace Sim
