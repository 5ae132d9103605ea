#pragma once
// Makes every loaded gun fire several bullets per volley once the carrier drives through it.

#include <cstdint>

#include "run/Booster.h"
#include "run/interfaces/IChangePhysical.h"

namespace Tesslin {

class CloneBooster : public PhysicalBooster, public Interfaces::IChangePhysical {
public:
    int32_t clones = 2;  // bullets per volley it grants; at most a gun's five firing angles

    int32_t Value() const override { return clones; }
    void Disable() override;

    void Inspect(Engine::Inspector& in) override;
};

}  // namespace Tesslin
