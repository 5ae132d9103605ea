#pragma once
// The game's side of an earned reward: the outcome of the video type that was asked for.

#include "mediation/AdTypes.h"

namespace QuorvelMediation {

// Calls the GameManager outcome for `type` when a live GameManager is registered; otherwise, and for
// the types that grant the game nothing (GiveCoins, DoubleCashOnWin and anything above), nothing.
void DispatchRewardToGame(VideoType type);

}  // namespace QuorvelMediation
