#pragma once
// Something on the track that bullets damage: bricks and hexagon obstacles.

#include <cstdint>

namespace Tesslin::Interfaces {

class ITakeDamage {
public:
    virtual ~ITakeDamage() = default;
    virtual int32_t HP() const = 0;
    virtual bool IsBrick() const = 0;
    virtual void TakeDamage(int32_t hitValue) = 0;
};

}  // namespace Tesslin::Interfaces
