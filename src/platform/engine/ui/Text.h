#pragma once
// A text label of the interface. Unlike images, labels do not catch the pointer unless asked to:
// a caption over a button or a counter drawn over the board must not swallow taps meant for what
// lies beneath it.

#include <string>

#include "platform/engine/Inspector.h"
#include "platform/engine/ui/Graphic.h"

namespace Engine {

class Text : public Graphic {
public:
    std::string text;
    int fontSize = 14;

    Text() { raycastTarget = false; }

    void Inspect(Inspector& in) override {
        in.Field("text", text);
        in.Field("fontSize", fontSize);
        Graphic::Inspect(in);
    }
};

}  // namespace Engine
