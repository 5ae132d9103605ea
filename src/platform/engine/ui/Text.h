#pragma once
// A text label of the interface.

#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/Inspector.h"

namespace Engine {

class Text : public Component {
public:
    std::string text;

    void Inspect(Inspector& in) override { in.Field("text", text); }
};

}  // namespace Engine
