#include "game/ContinueTimer.h"

#include <fmt/format.h>

#include "game/GameManager.h"
#include "platform/engine/Inspector.h"
#include "platform/engine/Time.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Text.h"

namespace Tesslin {

using namespace Engine;

void ContinueTimer::OnEnable() { timeLeft = static_cast<float>(time); }

void ContinueTimer::Update() {
    timeLeft -= Time::deltaTime();
    const bool timeUp = timeLeft <= 0.f;
    if (timeUp) {
        // Off first: the level complete panel hides this panel, and the countdown must not run on if
        // the panel is shown again.
        SetEnabled(false);
        if (GameManager::instance) GameManager::instance->OpenLevelCompletePanel();
    }
    // The last frame shows its value too, so the ring ends empty and the text at 0.
    if (Image* ring = timerImage.Get()) ring->SetFillAmount(time > 0 ? timeLeft / static_cast<float>(time) : 0.f);
    if (Text* seconds = timerText.Get()) seconds->text = fmt::format("{0}", static_cast<int32_t>(timeLeft));
}

void ContinueTimer::Inspect(Inspector& in) {
    in.Field("time", time);
    in.Field("timeLeft", timeLeft);
    in.Field("timerImage", timerImage);
    in.Field("timerText", timerText);
}

}  // namespace Tesslin
