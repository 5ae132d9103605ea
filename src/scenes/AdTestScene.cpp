/*
 * Builds the scene in one pass: the mediation objects first, then an overlay canvas that carries
 * the test panel and everything it shows. The panel component is created before the widgets, so
 * that each text and object can be stored in its fields as it is made and each button can name it
 * as its target.
 */
#include "scenes/AdTestScene.h"

#include <string>

#include "mediation/TestAdsScript.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ui/UiFactory.h"
#include "scenes/GameScenes.h"

namespace Tesslin::Scenes {

using namespace Engine;
using namespace QuorvelMediation;

void BuildAdTestScene() {
    BuildMediationLayer();

    Canvas* canvas = Ui::MakeOverlayCanvas("AdTestCanvas", 10);
    Vector2 screen = canvas->referenceResolution;
    Ui::MakeImage("Background", canvas->transform(), {0.f, 0.f}, screen, "splash", false);
    auto* panel = canvas->gameObject()->AddComponent<TestAdsScript>();

    // The status lines fill the upper half, the buttons the lower.
    const float top = screen.y * 0.5f;
    // Offsets run from the canvas middle, so this block, 420 high and centred 260 below the top
    // edge, spans 50 to 470 below it; the ping line under it starts at 510.
    panel->InitializationText = Ui::MakeText("InitializationText", canvas->transform(),
                                             {-screen.x * 0.25f, top - 260.f}, {screen.x * 0.45f, 420.f}, "", 30);
    panel->AdsStatus = Ui::MakeText("AdsStatus", canvas->transform(), {screen.x * 0.22f, top - 320.f},
                                    {screen.x * 0.5f, 560.f}, "", 28);
    panel->PingText = Ui::MakeText("PingText", canvas->transform(), {-screen.x * 0.25f, top - 540.f},
                                   {screen.x * 0.45f, 60.f}, "", 32);
    panel->TimeText = Ui::MakeText("TimeText", canvas->transform(), {-screen.x * 0.25f, top - 620.f},
                                   {screen.x * 0.45f, 60.f}, "", 32);

    // A sibling of the button group, not its child, so it stays visible while that group is
    // inactive.
    GameObject* loading = Ui::MakeText("LoadingObject", canvas->transform(), {0.f, -screen.y * 0.2f},
                                       {screen.x * 0.8f, 80.f}, "Initializing...", 40)
                              ->gameObject();
    panel->LoadingObject = loading;

    RectTransform* buttons =
        Ui::MakeRect("AdsButtonObject", canvas->transform(), {0.f, -screen.y * 0.22f}, {screen.x, screen.y * 0.5f});
    panel->AdsButtonObject = buttons->gameObject();
    // Each entry serves as object name, handler name passed with the panel, and visible caption,
    // so respelling one also changes which handler is asked for.
    static constexpr const char* kButtons[] = {"ShowAppOpen",
                                               "ShowBanner",
                                               "ShowSqaureBanner",
                                               "ShowBothBanner",
                                               "HideBanner",
                                               "AdmobIntersitial",
                                               "MAXIntersitial",
                                               "GAValueIntersitiaModeTest",
                                               "GAValueIntersitialTimeTest",
                                               "AdmobVideo",
                                               "ShowRewarded",
                                               "MAXVideo"};
    const Vector2 size{screen.x * 0.3f, 110.f};
    for (int i = 0; i < 12; ++i) {
        // Fills row by row, three across, around the group's middle: i = 7 gives column 1, row 2,
        // hence x = 0 and y = 260 - 300 = -40. Rows step by 150 for a height of 110, leaving gaps
        // of 40.
        const int column = i % 3, row = i / 3;
        Vector2 at{(static_cast<float>(column) - 1.f) * screen.x * 0.32f, 260.f - static_cast<float>(row) * 150.f};
        Button* button = Ui::MakeButton(kButtons[i], buttons->transform(), at, size, panel, kButtons[i]);
        Ui::MakeText("Label", button->transform(), {0.f, 0.f}, size, kButtons[i], 26);
    }
    // Deactivating the parent hides all twelve buttons at once; the panel holds this same object
    // in AdsButtonObject.
    buttons->gameObject()->SetActive(false);
}

}  // namespace Tesslin::Scenes
