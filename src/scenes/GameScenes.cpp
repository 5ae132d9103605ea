#include "scenes/GameScenes.h"

#include "game/GlobalValues.h"
#include "grid/BulletsBin.h"
#include "grid/BulletsGrid.h"
#include "grid/BulletsGridCell.h"
#include "mediation/CustomAdsScript.h"
#include "mediation/TestAdsScript.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Inspector.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/audio/AudioSystem.h"
#include "platform/engine/ui/RectTransform.h"
#include "presentation/SoundManager.h"
#include "run/PlayerMovement.h"
#include "scenes/AdTestScene.h"
#include "scenes/GridTemplates.h"
#include "scenes/Pictures.h"
#include "scenes/Sounds.h"

namespace Tesslin::Scenes {

using namespace Engine;

namespace {

// The board's cells, the bin and the steering area of the gameplay scene, for the driver's fingers.
class GameDriverTargets : public Host::DriverTargets {
public:
    Host::DriverTarget Cell(const Runtime& runtime, int x, int y) const override {
        BulletsGrid* grid = Find<BulletsGrid>(runtime);
        if (!grid) return {nullptr, "no board in this scene"};
        if (!grid->gridCells.Contains(x, y))
            return {nullptr, "cell (" + std::to_string(x) + ", " + std::to_string(y) + ") is outside the " +
                                 std::to_string(grid->gridCells.width()) + " by " +
                                 std::to_string(grid->gridCells.height()) + " board"};
        BulletsGridCell* cell = grid->gridCells(x, y).Get();
        if (!cell) return {nullptr, "cell (" + std::to_string(x) + ", " + std::to_string(y) + ") is gone"};
        return {cell->gameObject(), {}};
    }
    Host::DriverTarget Bin(const Runtime& runtime) const override {
        BulletsBin* bin = Find<BulletsBin>(runtime);
        if (!bin) return {nullptr, "no bin in this scene"};
        return {bin->gameObject(), {}};
    }
    // The middle of the run's control panel, where the finger that steers goes down (the panel covers
    // the screen, so this is the screen's middle as long as the layout keeps it so).
    Vector2 SteeringPoint(const Runtime& runtime) const override {
        const Vector2 middle{runtime.screenWidth / 2.f, runtime.screenHeight / 2.f};
        PlayerMovement* movement = Find<PlayerMovement>(runtime);
        GameObject* panel = movement ? movement->CF2ControlPanel.Get() : nullptr;
        auto* rect = panel ? panel->GetComponent<RectTransform>() : nullptr;
        if (!rect) return middle;
        return rect->ScreenCenter().value_or(middle);
    }

private:
    // The active one, else a hidden one (which the driver then reports as not reachable).
    template <typename T>
    static T* Find(const Runtime& runtime) {
        if (T* active = runtime.FindObjectOfType<T>()) return active;
        return runtime.FindObjectOfType<T>(true);
    }
};

}  // namespace

void Register(SceneRegistry& scenes) {
    scenes.Add(GlobalValues::SPLASH_SCENE_INDEX, "Startup", BuildStartupScene);
    scenes.Add(GlobalValues::GAMEPLAY_SCENE_INDEX, "Gameplay", BuildGameplayScene);
    // The ad test scene starts the app as the start-up scene does, with no instant start-up first.
    scenes.Add(kAdTestSceneIndex, "AdTest", BuildAdTestScene, SceneStart::FromScratch);
    scenes.SetDirectLaunchPrelude(BuildLayerObjects);
    RegisterBulletTemplates();
    RegisterPictures();
    RegisterSounds();

    static bool once = [] {
        StaticInspection::Register("GlobalValues", [](Inspector& in) { GlobalValues::Inspect(in); });
        // The last ping time, written by every probe whether the panel is up or not.
        StaticInspection::Register("TestAdsScript", [](Inspector& in) {
            in.Field("CheckingPing", QuorvelMediation::TestAdsScript::CheckingPing);
        });
        // How often each sound of the game has played so far ("Sounds.merge"), for checks.
        StaticInspection::Register("Sounds", [](Inspector& in) {
            for (const EnumName& sound : EnumNames(SoundType{})) {
                SoundType type = static_cast<SoundType>(sound.value);
                in.Property(sound.name, [type] {
                    SoundManager* manager = SoundManager::instance.Get();
                    ClipRef clip = manager ? manager->GetAudioClip(type) : nullptr;
                    if (!clip || !Runtime::HasCurrent()) return 0;
                    return Runtime::Current().System<AudioSystem>().PlayCount(clip->name);
                });
            }
        });
        return true;
    }();
    (void)once;
}

void Register(Host::HostRegistration& host) {
    Register(host.scenes());
    host.AddDriverTargets({GlobalValues::GAMEPLAY_SCENE_INDEX}, std::make_shared<GameDriverTargets>());
}

}  // namespace Tesslin::Scenes
