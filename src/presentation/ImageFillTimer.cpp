#include "presentation/ImageFillTimer.h"

#include "grid/BulletsGridCell.h"
#include "platform/engine/Inspector.h"
#include "platform/engine/Time.h"
#include "platform/engine/ui/Image.h"

using namespace Engine;

void ImageFillTimer::OnEnable() {
    currentTimer = adTimer;
    if (Image* fill = fillImage.Get()) {
        // A ring shown again must not start from where the last countdown left it.
        fill->SetFillAmount(1.f);
        fill->gameObject()->SetActive(true);
    }
}

void ImageFillTimer::Update() {
    if (currentTimer > 0.f) {
        currentTimer -= Time::deltaTime();
        if (Image* fill = fillImage.Get()) fill->SetFillAmount(adTimer > 0.f ? currentTimer / adTimer : 0.f);
    } else {
        SetEnabled(false);
    }
}

// Runs however the ring goes: run out, switched off by its cell, or unloaded with the scene, so an
// offer never outlives its countdown in the saved board.
void ImageFillTimer::OnDisable() {
    if (Image* fill = fillImage.Get()) fill->gameObject()->SetActive(false);
    if (Tesslin::BulletsGridCell* owner = cell.Get()) owner->DisableRewardedVideoGift();
}

void ImageFillTimer::Inspect(Inspector& in) {
    in.Field("adTimer", adTimer);
    in.Field("fillImage", fillImage);
    in.Field("cell", cell);
    in.Field("currentTimer", currentTimer);
}
