/*
 * Runs one level of the game scene, from dressing it to its end. Awake and Start show the saved
 * level number, place the boosters and choose between the rate-us panel and a banner. In the merge
 * phase SpawnBulletBtn buys bullets for the grid; they are made by GetNewBullet, which also raises
 * GlobalValues::HighestBulletInGrid, the value that bounds RandomBullet's gifts. ShootBulletsBtn
 * then sets the carrier moving, and LevelComplete stops it and opens a panel.
 */
#include "game/GameManager.h"

#include <fmt/format.h>

#include "game/GlobalValues.h"
#include "game/LayerRequests.h"
#include "game/MissionsManager.h"
#include "game/TutorialScript.h"
#include "grid/Bullet.h"
#include "grid/BulletsGrid.h"
#include "mediation/CustomAdsScript.h"
#include "platform/engine/AppStatics.h"
#include "platform/engine/Application.h"
#include "platform/engine/Input.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Random.h"
#include "platform/engine/RenderSettings.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/animation/Animation.h"
#include "platform/engine/tween/Tween.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Text.h"
#include "presentation/CurrencyManager.h"
#include "presentation/Feedback.h"
#include "presentation/SoundManager.h"
#include "run/BricksGrid.h"
#include "run/GunsHolder.h"
#include "run/Player.h"
#include "run/PlayerMovement.h"

namespace Tesslin {

// Awake fills instance only while it is empty, so clearing it on a statics reset lets the next
// manager take the slot.
static const Engine::AppStatics::Reset kResetStatics{[] { GameManager::instance = nullptr; }};

using namespace Engine;
using QuorvelMediation::BannerPosition;
using QuorvelMediation::BannerType;
using QuorvelMediation::CustomAdsScript;

// A player with nothing saved starts at level 1.
int32_t GameManager::LevelNumber() { return PlayerPrefs::GetInt("LevelNumber", 1); }
void GameManager::SetLevelNumber(int32_t value) { PlayerPrefs::SetInt("LevelNumber", value); }

// ---------------------------------------------------------------- waking and set-up

void GameManager::Awake() {
    Input::SetMultiTouchEnabled(false);
    Application::SetTargetFrameRate(9999);
    // Nothing left to upgrade once the last gun model is in use.
    Feedback::SetShown(gunUpgradeBtn, !AllGunsUnlocked());
    // Padded to two digits: level 7 reads LEVEL:07, level 12 LEVEL:12, and level 100 keeps all
    // three digits.
    if (LevelNumberText) LevelNumberText->text = fmt::format("LEVEL:{:02d}", LevelNumber());
    if (!instance) instance = this;
}

void GameManager::Start() {
    // An empty list keeps the scene's own skybox; there would be no valid index to draw.
    if (!skyboxes.empty())
        RenderSettings::SetSkybox(
            skyboxes[static_cast<std::size_t>(Random::Range(0, static_cast<int32_t>(skyboxes.size())))]);
    SpawnBoosters();
    // The test is for equality, so the panel is offered at exactly that count of levels and not
    // after it. The banner is requested only when the panel is not opened.
    if (GlobalValues::LevelsThisSession == rateUsAfterLevels && !GlobalValues::IsRated())
        OpenRateUsPanel();
    else
        Banner(BannerType::SimpleBanner, BannerPosition::BottomCenter);
    UpdateSettingsUI();
    // Until this fires, GetNewBullet can raise the highest level without announcing it, so bullets
    // made while the scene is being set up open no unlock panel.
    Invoke("GridSpawned", 2.f);
    // Without a CustomAdsScript the flag counts as false and Girl is shown; exactly one of Girl
    // and Tank is asked to appear.
    bool tank = CustomAdsScript::Instance &&
                CustomAdsScript::Instance->GetRemoteValue(CustomAdsScript::EndModel).BooleanValue();
    Feedback::SetShown(Girl, !tank);
    Feedback::SetShown(Tank, tank);
}

void GameManager::GridSpawned() { gridSpawned = true; }

void GameManager::OnApplicationQuit() { GlobalValues::SetIsFirstSession(false); }

void GameManager::SpawnBoosters() {
    // The probabilities are relative weights and need not add up to 100. With weights 50, 30 and
    // 20, total is 100; a draw of 60 is not below 50, so the first kind is passed over, but it is
    // below 80, so the second is placed. A kind with weight 0 is never picked.
    int32_t total = 0;
    for (const BoosterPrefab& kind : boosterPrefabs)
        total += kind.probability;
    if (total <= 0) return;  // no booster kinds in this scene
    for (const Ref<Transform>& position : boosterPositions) {
        if (!position) continue;
        int32_t r = Random::Range(0, total);
        int32_t sum = 0;
        for (const BoosterPrefab& kind : boosterPrefabs) {
            sum += kind.probability;
            if (r < sum) {
                // A kind without a prefab still uses up its share of the draw, which leaves the
                // position empty.
                if (kind.prefab) Instantiate(*kind.prefab, position.Get());
                break;
            }
            // Passed over: the position moves to one side or the other, drawn afresh each time.
            Vector3 p = position->localPosition;
            p.x = Random::Range(0, 2) == 0 ? -boosterOffset : boosterOffset;
            position->localPosition = p;
        }
    }
}

// ---------------------------------------------------------------- bullets

int32_t GameManager::RandomBullet() const {
    int32_t low = MissionsManager::SpawnBulletLevel();
    // Integer division rounds down to a multiple of 5, and the upper bound of the draw is
    // exclusive. With a highest bullet of 13 and a spawn level of 3, high is 10 and the gift is 3
    // to 9; with a highest of 4, high is 0 and the spawn level is returned.
    int32_t high = GlobalValues::HighestBulletInGrid / 5 * 5;
    // Below the spawn level there is nothing to draw from: the spawn level itself is a fair gift.
    if (high <= low) return low;
    return Random::Range(low, high);
}

Bullet* GameManager::GetNewBullet(int32_t lvl) {
    const std::string path = Bullet::TemplatePath(lvl);
    const Template* prefab = Resources::Load<Template>(path);
    if (!prefab) {
        // Before the highest level is raised: a level without a bullet must not unlock anything.
        Debug::LogError("GameManager: no bullet template at " + path);
        return nullptr;
    }
    // Only a new record counts: with the highest at 4, the first level 5 bullet raises it to 5 and
    // schedules the panel, and a second one does neither. Levels 1 and 2 are recorded without a
    // panel.
    if (lvl > GlobalValues::HighestBulletInGrid) {
        GlobalValues::HighestBulletInGrid = lvl;
        if (gridSpawned && lvl > 2) Invoke("OpenBulletUnlockPanel", 0.5f);
    }
    GameObject* copy = Instantiate(*prefab);
    Bullet* bullet = copy ? copy->GetComponent<Bullet>() : nullptr;
    if (!bullet) Debug::LogError("GameManager: the template at " + path + " carries no Bullet");
    return bullet;
}

std::string GameManager::GetBulletRender(int32_t level) const {
    const std::string path = Bullet::RenderPath(level);
    const std::string* picture = Resources::Load<std::string>(path);
    // A missing picture is logged and gives an empty text, so callers have to cope with an empty
    // result.
    if (!picture) {
        Debug::LogError("GameManager: no bullet picture at " + path);
        return {};
    }
    return *picture;
}

bool GameManager::SpawnBulletInCell(Vector2Int cell, int32_t lvl, bool playAnimation) {
    Bullet* bullet = GetNewBullet(lvl);
    if (!bullet) return false;
    // The result is false both when no bullet could be made and when there is no grid or the grid
    // refuses the cell.
    const bool placed = bulletsGrid && bulletsGrid->AssignBulletToCell(cell, bullet);
    if (missionsManager) missionsManager->UpdateCollectMissionsUI();
    if (playAnimation) bullet->PlaySpawnAnimation();
    return placed;
}

bool GameManager::SpawnBulletInEmptyGridCell(int32_t level, bool playAnimation) {
    if (!bulletsGrid) return false;
    // The cell is found before the bullet is made, so a full grid creates no object and leaves the
    // highest level alone.
    Vector2Int cell = bulletsGrid->GetEmptyCell();
    if (cell == BulletsGrid::kNoCell) return false;
    return SpawnBulletInCell(cell, level, playAnimation);
}

void GameManager::SpawnGiftBulletInCell(Vector2Int cell) {
    SpawnBulletInCell(cell, RandomBullet(), true);
    Feedback::PlaySound(SoundType::open);
    Feedback::HapticPulse();
}

// ---------------------------------------------------------------- the two buttons of the merge phase

void GameManager::SpawnBulletBtn() {
    if (!missionsManager) return;
    const int32_t level = MissionsManager::SpawnBulletLevel();
    // Read once, before the counter goes up, so the amount deducted below is the one the gold was
    // compared with.
    const int32_t price = missionsManager->GetSpawnPrice();
    // Without a CurrencyManager the gold counts as 0, so any price above 0 leads to the ad route.
    int32_t gold = CurrencyManager::instance ? CurrencyManager::instance->GetCurrencyAmount(CurrencyManager::kGold) : 0;
    if (gold < price) {
        if (CustomAdsScript::Instance) CustomAdsScript::Instance->GridAdBtnFunction();
    } else if (SpawnBulletInEmptyGridCell(level, true)) {
        missionsManager->SetSpawnBulletCounter(missionsManager->SpawnBulletCounter() + 1);
        if (TutorialScript::Instance) TutorialScript::Instance->OnSpawnBullet();
        if (CurrencyManager::instance) CurrencyManager::instance->DeductGold(price, true);
        Feedback::PlaySound(SoundType::merge);
        Feedback::HapticPulse();
    }
    missionsManager->UpdateSpawnMissionsUI();
}

void GameManager::ShootBulletsBtn() {
    // Must come first: when ReadData returns false, nothing below is hidden, spawned or set
    // moving, and no level start is reported.
    if (!bulletsGrid || !bulletsGrid->ReadData()) return;
    for (const Ref<GameObject>& object : disableOnShoot)
        Feedback::SetShown(object, false);
    if (BricksGrid* bricks = bricksGrid.Get()) bricks->SpawnBricksInGrid();
    bulletsGrid->ShootFX();
    if (PlayerMovement* movement = playerMovement.Get()) movement->AutoMoveForward();
    if (TutorialScript::Instance) TutorialScript::Instance->OnShootBtn();
    Feedback::HapticPulse();
    Feedback::PlaySound(SoundType::shoot);
    if (CustomAdsScript::Instance) CustomAdsScript::Instance->SendLevel_Start(LevelNumber(), "normal");
}

void GameManager::EnableBulletsBin(bool state, int32_t value) {
    if (bulletsBinAnimation) bulletsBinAnimation->Play(state ? "BulletsBinEnable" : "BulletsBinDisable");
    if (bulletsGrid) bulletsGrid->EnableSelectedParticles(state, value);
}

void GameManager::ResetRewardedVideoCell() {
    if (bulletsGrid) bulletsGrid->ResetRewardedVideoCell();
}

void GameManager::CameraShake(float intensity) {
    if (mainCamera) Tweens::ShakeRotation(mainCamera.Get(), 0.5f, Vector3{0.f, intensity, 0.f});
}

void GameManager::LevelComplete() {
    CameraShake(1.f);
    // Stopping the carrier also stops the guns: they fire only while it moves under the player's control.
    if (PlayerMovement* movement = playerMovement.Get()) movement->Stop();
    // The first completion opens the continue panel and uses up the chance; the next one, with
    // chanceTaken set, goes straight to the level complete panel.
    if (chanceTaken) {
        OpenLevelCompletePanel();
    } else {
        OpenContinuePanel();
        chanceTaken = true;
    }
}

// The level number is not advanced here; the loaded scene's manager shows whatever is saved by
// then.
void GameManager::playNext() { SceneManager::LoadScene(GlobalValues::GAMEPLAY_SCENE_INDEX); }

// ---------------------------------------------------------------- inspection

void InspectFields(BoosterPrefab& booster, Inspector& in) {
    in.Property("prefab", [&booster] { return std::string(booster.prefab ? booster.prefab->name : ""); });
    in.Field("probability", booster.probability);
}

void GameManager::Inspect(Inspector& in) {
    in.Property("instance", [] { return instance; });
    in.Field("mainCamera", mainCamera);
    in.Field("bulletsGrid", bulletsGrid);
    in.Field("missionsManager", missionsManager);
    in.Field("LevelNumberText", LevelNumberText);
    in.Field("bulletsBinAnimation", bulletsBinAnimation);
    in.Field("disableOnShoot", disableOnShoot);
    in.Field("gunUpgradeBtn", gunUpgradeBtn);
    in.Field("rateUsAfterLevels", rateUsAfterLevels);
    in.Field("boosterOffset", boosterOffset);
    in.Field("boosterPrefabs", boosterPrefabs);
    in.Field("boosterPositions", boosterPositions);
    in.Field("skyboxes", skyboxes);
    in.Field("Girl", Girl);
    in.Field("Tank", Tank);
    in.Field("gridSpawned", gridSpawned);
    in.Field("chanceTaken", chanceTaken);
    in.Field("player", player);
    in.Field("bricksGrid", bricksGrid);
    in.Field("gunsHolder", gunsHolder);
    in.Field("playerMovement", playerMovement);
    in.Property("LevelNumber", [] { return LevelNumber(); });
    in.Property("skybox", [] { return RenderSettings::skybox(); });

    in.Operation("ShootBulletsBtn", [this] { ShootBulletsBtn(); });
    in.Operation("SpawnBulletBtn", [this] { SpawnBulletBtn(); });
    in.Operation("GridSpawned", [this] { GridSpawned(); });
    in.Operation("SpawnBoosters", [this] { SpawnBoosters(); });
    in.Operation("playNext", [this] { playNext(); });
    in.Operation("LevelComplete", [this] { LevelComplete(); });
    // The inspector passes a whole number, so fractional intensities can only come from code.
    in.Operation("CameraShake", [this](int intensity) { CameraShake(static_cast<float>(intensity)); });
    InspectPanels(in);
}

}  // namespace Tesslin
