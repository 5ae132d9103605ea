#pragma once
// Makes the guns fire their larger bullets for the rest of the run once the carrier drives through it.

#include "run/Booster.h"
#include "run/interfaces/ICauseTrigger.h"

namespace Tesslin {

class SizeUpBooster : public PhysicalBooster, public Interfaces::ICauseTrigger {
public:
    void Disable() override;

    void Inspect(Engine::Inspector& in) override;
};

}  // namespace Tesslin
