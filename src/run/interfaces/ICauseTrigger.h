#pragma once
// A booster that only triggers an effect when passed.

namespace Tesslin::Interfaces {

class ICauseTrigger {
public:
    virtual ~ICauseTrigger() = default;
    virtual void Disable() = 0;
};

}  // namespace Tesslin::Interfaces
