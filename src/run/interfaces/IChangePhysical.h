#pragma once
// A booster that changes how many bullets each volley has.

#include <cstdint>

namespace Tesslin::Interfaces {

class IChangePhysical {
public:
    virtual ~IChangePhysical() = default;
    virtual int32_t Value() const = 0;
    virtual void Disable() = 0;
};

}  // namespace Tesslin::Interfaces
