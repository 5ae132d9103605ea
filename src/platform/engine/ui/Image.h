#pragma once
// A picture of the interface: a sprite by name, tinted by the colour, optionally cut by a fill
// amount (a countdown ring, a progress bar).

#include <string>

#include "platform/engine/Inspector.h"
#include "platform/engine/ui/Graphic.h"

namespace Engine {

enum class ImageType { Simple, Sliced, Tiled, Filled };
inline std::span<const EnumName> EnumNames(ImageType) {
    static const EnumName names[] = {{0, "Simple"}, {1, "Sliced"}, {2, "Tiled"}, {3, "Filled"}};
    return names;
}

class Image : public Graphic {
public:
    std::string sprite;
    ImageType type = ImageType::Simple;
    bool preserveAspect = false;

    // 0 … 1; values outside are clamped, as a countdown may step past its end.
    float fillAmount() const { return fillAmount_; }
    void SetFillAmount(float amount) { fillAmount_ = Mathf::Clamp01(amount); }

    void Inspect(Inspector& in) override {
        Graphic::Inspect(in);
        in.Field("sprite", sprite);
        in.Field("type", type);
        in.Field("fillAmount", fillAmount_);
        in.Field("preserveAspect", preserveAspect);
    }

private:
    float fillAmount_ = 1.f;
};

}  // namespace Engine
