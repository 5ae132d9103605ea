#pragma once
// A booster whose value bullets change and which changes the guns' numbers.

#include <cstdint>

namespace Tesslin::Interfaces {

class IChangeStats {
public:
    virtual ~IChangeStats() = default;
    virtual int32_t Value() const = 0;
    virtual void ChangeValue(int32_t value) = 0;
    virtual void Disable() = 0;
};

}  // namespace Tesslin::Interfaces
