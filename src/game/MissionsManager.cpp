#include "game/MissionsManager.h"

#include <algorithm>
#include <limits>
#include <string>

#include "game/GameManager.h"
#include "game/GlobalValues.h"
#include "game/TutorialScript.h"
#include "grid/BulletsGrid.h"
#include "mediation/CustomAdsScript.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Inspector.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Text.h"
#include "presentation/CurrencyManager.h"
#include "presentation/Feedback.h"
#include "presentation/SoundManager.h"

namespace Tesslin {

using namespace Engine;
using QuorvelMediation::CustomAdsScript;

namespace {

constexpr const char* kSpawnLevelKey = "SpawnBulletLevel";
constexpr const char* kSpawnCounterKey = "SpawnBulletCounter";
constexpr const char* kCollectLevelKey = "CM_Level";
constexpr const char* kCollectCountKey = "CM_Target";

using Feedback::HapticPulse;
using Feedback::PlaySound;
using Feedback::SetShown;

void ShowBulletPicture(const Ref<Image>& icon, int32_t level) {
    Image* image = icon.Get();
    GameManager* game = GameManager::instance.Get();
    if (image && game) image->sprite = game->GetBulletRender(level);
}

// A saved number kept within lo … hi. Anything else was not written by the game (the preferences
// file was edited or damaged): it reads as the nearest bound, which is saved so that the one error
// line is the only report of it.
int32_t SavedInRange(const char* key, int32_t fallback, int32_t lo, int32_t hi) {
    const int32_t value = PlayerPrefs::GetInt(key, fallback);
    if (value >= lo && value <= hi) return value;
    const int32_t kept = std::clamp(value, lo, hi);
    if (PlayerPrefs::HasKey(key)) {
        const std::string range = hi == std::numeric_limits<int32_t>::max()
                                      ? "below " + std::to_string(lo)
                                      : "outside " + std::to_string(lo) + " to " + std::to_string(hi);
        Debug::LogError("MissionsManager: saved value " + std::to_string(value) + " under \"" + key + "\" is " + range +
                        "; it reads as " + std::to_string(kept));
        PlayerPrefs::SetInt(key, kept);
    }
    return kept;
}

// Without the ad layer the remote values read as their coded defaults, and "GridAdBtn" is off.
bool GridAdBtnOn() {
    CustomAdsScript* ads = CustomAdsScript::Instance.Get();
    return ads && ads->GetRemoteValue(CustomAdsScript::GridAdBtn).BooleanValue();
}

}  // namespace

// ---------------------------------------------------------------- saved state

int32_t MissionsManager::GetSpawnPrice() const { return spawnBasePrice * SpawnBulletLevel(); }

int32_t MissionsManager::GetSpawnTarget() const { return spawnBaseValue * SpawnBulletLevel(); }

int32_t MissionsManager::SpawnBulletLevel() {
    return SavedInRange(kSpawnLevelKey, 1, 1, GlobalValues::MAX_BULLET_LEVEL);
}

void MissionsManager::SetSpawnBulletLevel(int32_t value) {
    // Levels start at 1 as well as stopping at 40: a level of 0 would make bullets free and every
    // purchase a level-up.
    PlayerPrefs::SetInt(kSpawnLevelKey, std::clamp(value, 1, GlobalValues::MAX_BULLET_LEVEL));
}

int32_t MissionsManager::SpawnBulletCounter() const { return PlayerPrefs::GetInt(kSpawnCounterKey, 0); }

void MissionsManager::SetSpawnBulletCounter(int32_t value) {
    if (value >= GetSpawnTarget()) {
        SetSpawnBulletLevel(SpawnBulletLevel() + 1);
        value = 0;
    }
    PlayerPrefs::SetInt(kSpawnCounterKey, value);
    UpdateSpawnMissionsUI();
}

Vector2Int MissionsManager::CollectMissionTarget() const {
    return {SavedInRange(kCollectLevelKey, firstCM_TargetLevel, 1, GlobalValues::MAX_BULLET_LEVEL),
            SavedInRange(kCollectCountKey, firstCM_Target, 1, std::numeric_limits<int32_t>::max())};
}

void MissionsManager::SetCollectMissionTarget(Vector2Int target) {
    // Asking for bullets below the spawn level would ask for what the spawn button no longer makes.
    const int32_t spawnLevel = SpawnBulletLevel();
    if (target.x < spawnLevel) target = {spawnLevel, firstCM_Target};
    PlayerPrefs::SetInt(kCollectLevelKey, target.x);
    PlayerPrefs::SetInt(kCollectCountKey, target.y);
}

int32_t MissionsManager::CollectReward(int32_t level) const { return baseRewardValue + rewardChangeValue * level; }

int32_t MissionsManager::GetCollectRewradValue() const { return CollectReward(CollectMissionTarget().x); }

// ---------------------------------------------------------------- level start

void MissionsManager::Start() {
    if (!TutorialScript::TutorialDone()) ResetCollectMissionTarget();
    UpdateSpawnMissionsUI();
    UpdateCollectMissionsUI();
}

// ---------------------------------------------------------------- displays

void MissionsManager::UpdateSpawnMissionsUI() {
    const int32_t price = GetSpawnPrice();
    if (GridAdBtnOn()) {
        if (CurrencyManager* coins = CurrencyManager::instance.Get()) {
            const int id = coins->CurrencyID(CurrencyManager::kGold);
            if (id >= 0 && coins->currencies[static_cast<std::size_t>(id)].Amount() < price) {
                // The counter label keeps its last text: only the price gives way to the video label.
                SetShown(videoText, true);
                if (Text* label = spawnPrice.Get()) label->gameObject()->SetActive(false);
                return;
            }
        }
    }
    SetShown(videoText, false);
    if (Text* label = spawnPrice.Get()) {
        label->gameObject()->SetActive(true);
        label->text = std::to_string(price);
    }
    if (Text* label = spawnCounter.Get())
        label->text = std::to_string(SpawnBulletCounter()) + "/" + std::to_string(GetSpawnTarget());
    ShowBulletPicture(spawnBulletIcon, SpawnBulletLevel());
}

void MissionsManager::UpdateCollectMissionsUI() {
    const Vector2Int target = CollectMissionTarget();
    BulletsGrid* grid = bulletsGrid.Get();
    const int32_t count = grid ? grid->CountBulletsOfLevel(target.x) : 0;
    ShowBulletPicture(collectBulletIcon, target.x);
    // During the tutorial the bar stays put and the tutorial's own trigger pays the first mission.
    if (!TutorialScript::TutorialDone() || !grid) return;

    if (Image* bar = collectMissionFillBar.Get()) {
        const float goal =
            maxCollectionValue > 0 ? static_cast<float>(count) / static_cast<float>(maxCollectionValue) : 1.f;
        // A newer count replaces a fill still on its way rather than fighting it for the bar.
        fillTween_.Kill();
        fillTween_ = Tweens::Float(bar->fillAmount(), goal, 0.25f, [this](float amount) {
                         UpdateFillAmount(amount);
                     }).SetTarget(gameObject());
    }
    // Each refresh that finds the mission met schedules its own payment; the payment checks again.
    if (count >= target.y) Invoke("Collect_CM_Reward", 0.25f);
}

void MissionsManager::UpdateFillAmount(float amount) {
    if (Image* bar = collectMissionFillBar.Get()) bar->SetFillAmount(amount);
}

// ---------------------------------------------------------------- collect mission

void MissionsManager::ResetCollectMissionTarget() { SetCollectMissionTarget({firstCM_TargetLevel, firstCM_Target}); }

void MissionsManager::GenerateNextCollectMission() {
    const Vector2Int current = CollectMissionTarget();
    const int32_t nextCount = current.y + collectionChangeValue;
    Vector2Int next{current.x, nextCount};
    if (nextCount > maxCollectionValue) {
        // No bullet lies above the top level: there the counts start over instead of asking for a
        // level that can never be made.
        next = {current.x < GlobalValues::MAX_BULLET_LEVEL ? current.x + 1 : current.x, 1};
    }
    SetCollectMissionTarget(next);
}

void MissionsManager::Collect_CM_Reward() {
    const Vector2Int target = CollectMissionTarget();
    BulletsGrid* grid = bulletsGrid.Get();
    // Only a mission met at this moment is paid, whatever the refresh that scheduled it saw.
    if (!grid || grid->CountBulletsOfLevel(target.x) < target.y) return;

    if (CurrencyManager* coins = CurrencyManager::instance.Get()) {
        const int32_t reward = CollectReward(target.x);
        const int32_t k = collectionChangeValue > 0 ? (target.y - firstCM_Target) / collectionChangeValue : 0;
        Transform* icon = k >= 0 && static_cast<std::size_t>(k) < rewardIconPositions.size()
                              ? rewardIconPositions[static_cast<std::size_t>(k)].Get()
                              : nullptr;
        // A count without its icon is still paid, just without coins flying from nowhere.
        if (icon)
            coins->AddGold(reward, icon->position(), true);
        else
            coins->AddGold(reward, Vector3::Zero(), false);
    }
    GenerateNextCollectMission();
    UpdateCollectMissionsUI();
    UpdateSpawnMissionsUI();
    PlaySound(SoundType::gold);
    HapticPulse();
}

// ---------------------------------------------------------------- bin

void MissionsManager::RefundBulletPrice(int32_t level) {
    PlaySound(SoundType::discard);
    if (CurrencyManager* coins = CurrencyManager::instance.Get())
        coins->AddGold(level * (spawnBasePrice / 2), Vector3::Zero(), false);
    UpdateSpawnMissionsUI();
    UpdateCollectMissionsUI();
}

// ---------------------------------------------------------------- inspection

void MissionsManager::Inspect(Inspector& in) {
    in.Field("bulletsGrid", bulletsGrid);
    in.Field("spawnBaseValue", spawnBaseValue);
    in.Field("spawnBasePrice", spawnBasePrice);
    in.Field("videoText", videoText);
    in.Field("spawnBulletIcon", spawnBulletIcon);
    in.Field("spawnPrice", spawnPrice);
    in.Field("spawnCounter", spawnCounter);
    in.Field("maxCollectionValue", maxCollectionValue);
    in.Field("collectionChangeValue", collectionChangeValue);
    in.Field("baseRewardValue", baseRewardValue);
    in.Field("rewardChangeValue", rewardChangeValue);
    in.Field("firstCM_Target", firstCM_Target);
    in.Field("firstCM_TargetLevel", firstCM_TargetLevel);
    in.Field("collectBulletIcon", collectBulletIcon);
    in.Field("collectMissionFillBar", collectMissionFillBar);
    in.Field("rewardIconPositions", rewardIconPositions);

    in.Property("GetSpawnPrice", [this] { return GetSpawnPrice(); });
    in.Property("GetSpawnTarget", [this] { return GetSpawnTarget(); });
    in.Property("SpawnBulletLevel", [] { return SpawnBulletLevel(); });
    in.Property("SpawnBulletCounter", [this] { return SpawnBulletCounter(); });
    in.Property("GetCollectRewradValue", [this] { return GetCollectRewradValue(); });
    in.Property("CollectMissionTarget", [this] { return CollectMissionTarget(); });

    in.Operation("SetSpawnBulletLevel", [](int value) { SetSpawnBulletLevel(value); });
    in.Operation("SetSpawnBulletCounter", [this](int value) { SetSpawnBulletCounter(value); });
    in.Operation("RefundBulletPrice", [this](int level) { RefundBulletPrice(level); });
    in.Operation("UpdateSpawnMissionsUI", [this] { UpdateSpawnMissionsUI(); });
    in.Operation("UpdateCollectMissionsUI", [this] { UpdateCollectMissionsUI(); });
    in.Operation("ResetCollectMissionTarget", [this] { ResetCollectMissionTarget(); });
    in.Operation("GenerateNextCollectMission", [this] { GenerateNextCollectMission(); });
    in.Operation("Collect_CM_Reward", [this] { Collect_CM_Reward(); });
}

}  // namespace Tesslin
