#include "scenes/GameScenes.h"

#include "game/GameManager.h"
#include "game/GlobalValues.h"
#include "game/TutorialScript.h"
#include "grid/BulletsPool.h"
#include "mediation/CustomAdsScript.h"
#include "platform/engine/AppStatics.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Inspector.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/audio/AudioSystem.h"
#include "presentation/CurrencyManager.h"
#include "presentation/SoundManager.h"
#include "scenes/GridTemplates.h"

namespace Tesslin::Scenes {

using namespace Engine;

void BuildLayerObjects() {
    GameObject* layer = GameObject::Create("CustomAdsScript");
    auto* ads = layer->AddComponent<QuorvelMediation::CustomAdsScript>();
    ads->RemoveAdsPlayerPrefID = "RemoveAds";
}

void Register(SceneRegistry& scenes) {
    scenes.Add(GlobalValues::GAMEPLAY_SCENE_INDEX, "Gameplay", BuildGameplayScene);
    scenes.SetDirectLaunchPrelude(BuildLayerObjects);
    RegisterBulletTemplates();

    static bool once = [] {
        // Everything the app keeps in static fields starts afresh with each launch of the process.
        AppStatics::Register([] {
            GlobalValues::ResetCounters();
            GameManager::instance = nullptr;
            TutorialScript::Instance = nullptr;
            BulletsPool::Instance = nullptr;
            SoundManager::instance = nullptr;
            CurrencyManager::instance = nullptr;
            QuorvelMediation::CustomAdsScript::Instance = nullptr;
        });
        StaticInspection::Register("GlobalValues", [](Inspector& in) { GlobalValues::Inspect(in); });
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

}  // namespace Tesslin::Scenes
