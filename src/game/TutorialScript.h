#pragma once
// The first level's guide: merge two bullets, buy one, press shoot. Done for good at the first shot.

#include <vector>

#include "platform/engine/MonoBehaviour.h"

namespace Engine {
class Animation;
}

namespace Tesslin {

class BulletsGrid;
class MissionsManager;

class TutorialScript : public Engine::MonoBehaviour {
public:
    static inline Engine::Ref<TutorialScript> Instance;

    Engine::Ref<Engine::GameObject> SpawnHint;
    std::vector<Engine::Ref<Engine::GameObject>> shootHints;
    std::vector<Engine::Ref<Engine::GameObject>> mergeHints;
    std::vector<Engine::Ref<Engine::GameObject>> hideInTutorial;
    Engine::Ref<Engine::Animation> tutorialFillBarAnimation;
    Engine::Ref<BulletsGrid> bulletsGrid;

    // "TutorialDone", default false.
    static bool TutorialDone();
    static void SetTutorialDone(bool value);

    void OnMergedBullets();
    void OnSpawnBullet();
    void OnShootBtn();

    void Inspect(Engine::Inspector& in) override;

protected:
    void Awake() override;
    void Start() override;
};

// Pays the first collect mission during the tutorial each time its object is shown.
class TutorialEventTrigger : public Engine::MonoBehaviour {
public:
    Engine::Ref<MissionsManager> mm;

    void Inspect(Engine::Inspector& in) override;

protected:
    void OnEnable() override;
};

}  // namespace Tesslin
