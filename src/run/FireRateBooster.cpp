/*
 * Awake draws the gate's number and sets its look and text from it. Bullets then raise the number
 * through ChangeValue, which redraws the text and switches the look when the sign turns. The
 * carrier reads the final number as its fire rate change.
 */
#include "run/FireRateBooster.h"

#include <fmt/format.h>

#include "platform/engine/Inspector.h"
#include "platform/engine/Random.h"
#include "platform/engine/animation/Animation.h"
#include "platform/engine/ui/Text.h"
#include "presentation/Feedback.h"

namespace Tesslin {

using namespace Engine;

void FireRateBooster::Awake() {
    m_value = Random::Range(minValue, maxValue);
    // Set before UpdateGFX, which chooses the graphics by this flag and not by the number.
    isNegative = m_value < 0;
    UpdateGFX();
    UpdateText();
}

void FireRateBooster::UpdateGFX() {
    Feedback::SetShown(negativeGFX, isNegative);
    Feedback::SetShown(positiveGFX, !isNegative);
}

void FireRateBooster::UpdateText() {
    std::string shown;
    if (m_value < 0) {
        shown = fmt::format("{0}", m_value);
    } else {
        // Once counted up to zero or more it keeps the positive look: nothing counts it down again.
        if (isNegative) {
            isNegative = false;
            UpdateGFX();
        }
        shown = fmt::format("+{0}", m_value);
    }
    if (Text* text = valueText.Get()) text->text = shown;
}

void FireRateBooster::ChangeValue(int32_t value) {
    // A gate at -3 hit for 5 becomes 2, shown as "+2" with the positive look.
    m_value += value;
    if (Animation* pop = textPopAnimation.Get()) pop->Play();
    UpdateText();
}

void FireRateBooster::Inspect(Inspector& in) {
    StatsBooster::Inspect(in);
    in.Field("minValue", minValue);
    in.Field("maxValue", maxValue);
    in.Field("textPopAnimation", textPopAnimation);
    in.Operation("UpdateGFX", [this] { UpdateGFX(); });
}

}  // namespace Tesslin
