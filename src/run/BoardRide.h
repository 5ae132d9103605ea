#pragma once
// Carries the board's bullets along in front of the carrier during the automatic run, one bullet
// column in each brick column's lane, and steers the carrier into the lane of a column that breaks
// through, so that the bricks it would touch are gone before it gets there. The bullets ride on this
// object, which keeps level with the carrier along the track. The ride ends when the guns take over:
// the bullets still whole have passed the guns by then and leave the run.

#include <cstdint>

#include "platform/engine/MonoBehaviour.h"

namespace Tesslin {

class BulletsGrid;
class GunsHolder;
class PlayerMovement;

class BoardRide : public Engine::MonoBehaviour {
public:
    Engine::Ref<BulletsGrid> bulletsGrid;
    Engine::Ref<PlayerMovement> playerMovement;
    Engine::Ref<GunsHolder> gunsHolder;
    // Sideways distance between neighbouring lanes; the brick columns use the same.
    float columnSpacing = 0.6f;
    // How far ahead of the carrier the board's row 0 rides, and the step between rows.
    float lead = 0.9f;
    float rowSpacing = 0.52f;
    // The height the bullets ride at, where they meet the bricks.
    float rideHeight = 0.f;
    // Seconds the carrier takes to slide into its lane, well before the first bricks.
    float laneShiftTime = 0.25f;
    bool riding = false;
    bool rideOver = false;
    // The lane the carrier took (a board column), -1 before the ride.
    int32_t carrierLane = -1;

    // The sideways place of a board column's lane, from the track's middle.
    float LaneX(int32_t column) const;

    void Inspect(Engine::Inspector& in) override;

protected:
    void Update() override;

private:
    void StartRide();
    void EndRide();
    int32_t ChooseLane() const;
};

}  // namespace Tesslin
