#pragma once
// The two missions of the merge phase: the spawn mission (purchases raise the spawn level and with it
// the price) and the collect mission (hold N bullets of level L at once to be paid), and the refund
// of sold bullets.

#include <cstdint>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/MonoBehaviour.h"
#include "platform/engine/tween/Tween.h"

namespace Engine {
class Image;
class Text;
}  // namespace Engine

namespace Tesslin {

class BulletsGrid;

class MissionsManager : public Engine::MonoBehaviour {
public:
    Engine::Ref<BulletsGrid> bulletsGrid;
    int32_t spawnBaseValue = 50;
    int32_t spawnBasePrice = 100;
    Engine::Ref<Engine::GameObject> videoText;
    Engine::Ref<Engine::Image> spawnBulletIcon;
    Engine::Ref<Engine::Text> spawnPrice;
    Engine::Ref<Engine::Text> spawnCounter;
    int32_t maxCollectionValue = 5;
    int32_t collectionChangeValue = 2;
    int32_t baseRewardValue = 100;
    int32_t rewardChangeValue = 20;
    int32_t firstCM_Target = 1;
    int32_t firstCM_TargetLevel = 2;
    Engine::Ref<Engine::Image> collectBulletIcon;
    Engine::Ref<Engine::Image> collectMissionFillBar;
    std::vector<Engine::Ref<Engine::Transform>> rewardIconPositions;

    int32_t GetSpawnPrice() const;
    int32_t GetSpawnTarget() const;
    // "SpawnBulletLevel", 1 … 40 on every write. A saved value outside that range (a damaged
    // preferences file) reads as the nearest level, is saved so and reported once.
    static int32_t SpawnBulletLevel();
    static void SetSpawnBulletLevel(int32_t value);
    // "SpawnBulletCounter"; reaching the spawn target raises the spawn level and starts again at 0.
    int32_t SpawnBulletCounter() const;
    void SetSpawnBulletCounter(int32_t value);
    // ("CM_Level", "CM_Target"); a write below the spawn level is lifted to it. A saved level
    // outside 1 … 40 or a count below 1 (a damaged preferences file) reads as the nearest valid
    // value, is saved so and reported once: a level of 0 or less would count empty cells, gifts or
    // offers as the asked bullets, and a count of 0 or less would be met by any board.
    Engine::Vector2Int CollectMissionTarget() const;
    void SetCollectMissionTarget(Engine::Vector2Int target);
    // The coins a met collect mission of bullets of `level` pays.
    int32_t CollectReward(int32_t level) const;
    int32_t GetCollectRewradValue() const;

    void RefundBulletPrice(int32_t level);
    void UpdateSpawnMissionsUI();
    void UpdateCollectMissionsUI();
    void ResetCollectMissionTarget();
    void GenerateNextCollectMission();
    void Collect_CM_Reward();
    void UpdateFillAmount(float amount);

    void Inspect(Engine::Inspector& in) override;

protected:
    void Start() override;

private:
    Engine::Tween fillTween_;
};

}  // namespace Tesslin
