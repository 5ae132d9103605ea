#pragma once
// Runs one level from the loading of the gameplay scene: set-up, the spawn and shoot buttons of the
// merge phase, the making of every bullet, the bin, the end of the run, and the panels between runs
// with their rewarded outcomes (those in GameManagerPanels.cpp).

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/MonoBehaviour.h"
#include "platform/engine/Resources.h"

namespace Engine {
class Animation;
class Button;
class Image;
class Text;
}  // namespace Engine

class RewardMultiplier;

namespace Tesslin {

class Bullet;
class BricksGrid;
class BulletsGrid;
class GunsHolder;
class Player;
class PlayerMovement;
class MissionsManager;

// A kind of booster for the track, with its spawn weight.
struct BoosterPrefab {
    const Engine::Template* prefab = nullptr;
    int32_t probability = 1;
};

// Its template by name ("prefab") and its weight ("probability").
void InspectFields(BoosterPrefab& booster, Engine::Inspector& in);

class GameManager : public Engine::MonoBehaviour {
public:
    static inline Engine::Ref<GameManager> instance;

    // Editor references and values.
    Engine::Ref<Engine::Transform> mainCamera;
    Engine::Ref<BulletsGrid> bulletsGrid;
    Engine::Ref<MissionsManager> missionsManager;
    Engine::Ref<Engine::Text> LevelNumberText;
    Engine::Ref<Engine::Animation> bulletsBinAnimation;
    std::vector<Engine::Ref<Engine::GameObject>> disableOnShoot;
    Engine::Ref<Engine::GameObject> gunUpgradeBtn;
    int32_t rateUsAfterLevels = 3;
    float boosterOffset = 0.875f;
    std::vector<BoosterPrefab> boosterPrefabs;
    std::vector<Engine::Ref<Engine::Transform>> boosterPositions;
    std::vector<std::string> skyboxes;
    Engine::Ref<Engine::GameObject> Girl;
    Engine::Ref<Engine::GameObject> Tank;
    bool gridSpawned = false;
    bool chanceTaken = false;

    // ---- the run: the carrier, its movement, the track's obstacles and the guns ----
    Engine::Ref<Player> player;
    Engine::Ref<BricksGrid> bricksGrid;
    Engine::Ref<GunsHolder> gunsHolder;
    Engine::Ref<PlayerMovement> playerMovement;
    // ---- end of the run's block ----

    // ---- panels: the panels between runs and their rewarded outcomes (GameManagerPanels.cpp) ----
    Engine::Ref<Engine::GameObject> continuePanel;
    Engine::Ref<Engine::GameObject> levelCompletePanel;
    Engine::Ref<Engine::Text> cashEarnedText;
    Engine::Ref<Engine::Text> giftsEarnedText;
    Engine::Ref<RewardMultiplier> levelRewardMultiplier;
    Engine::Ref<RewardMultiplier> rewardMultiplier;
    Engine::Ref<Engine::GameObject> freeCoinPanel;
    Engine::Ref<RewardMultiplier> freeCoinsMultiplier;
    Engine::Ref<Engine::GameObject> gunUpgradePanel;
    Engine::Ref<Engine::Image> gunToUpgrade;
    Engine::Ref<Engine::Text> gunFeature1;
    Engine::Ref<Engine::Text> gunFeature2;
    Engine::Ref<Engine::GameObject> bulletUnlockPanel;
    Engine::Ref<Engine::Image> bulletToUnlock;
    Engine::Ref<Engine::Image> bulletReward;
    Engine::Ref<Engine::Text> unlockBulletLevel;
    Engine::Ref<Engine::Text> rewardBulletLevel;
    Engine::Ref<Engine::GameObject> settingsPanel;
    Engine::Ref<Engine::GameObject> soundsOffBtn;
    Engine::Ref<Engine::GameObject> hapticsOffBtn;
    Engine::Ref<Engine::GameObject> rateUsPanel;
    std::vector<Engine::Ref<Engine::Image>> rateUsStars;
    std::string goldStar;
    std::string greyStar;
    int32_t cashcollected = 0;
    // The level complete panel's "No thanks" button, and whether the multiplied level reward has been
    // paid: from then on the panel takes no further claim until the scheduled reload, so the level's
    // cash cannot be paid a second time, counted as a plain claim, or followed by a second reload.
    Engine::Ref<Engine::Button> noThanksLevelCompleteBtn;
    bool levelRewardPaid = false;
    // Whether the level complete panel has opened in this level: it opens once, and the level number
    // rises once, even when two stops of the carrier reach it in one physics step or its countdown and
    // a tap end the continue panel in the same frame.
    bool levelCompleteOpened = false;
    // ---- end of panels ----

    // "LevelNumber", default 1.
    static int32_t LevelNumber();
    static void SetLevelNumber(int32_t value);
    int32_t RandomBullet() const;

    void ShootBulletsBtn();
    void SpawnBulletBtn();
    // Both are true only when a bullet was made and placed on the board: what a purchase pays for.
    bool SpawnBulletInEmptyGridCell(int32_t level, bool playAnimation);
    bool SpawnBulletInCell(Engine::Vector2Int cell, int32_t lvl, bool playAnimation);
    void SpawnGiftBulletInCell(Engine::Vector2Int cell);
    // nullptr (with an error line) when the level has no template.
    Bullet* GetNewBullet(int32_t lvl);
    // The picture of a bullet level, "Renders/Bullets/<level>"; empty (with an error line) when missing.
    std::string GetBulletRender(int32_t level) const;
    void SpawnBoosters();
    void EnableBulletsBin(bool state, int32_t value);
    void ResetRewardedVideoCell();
    void GridSpawned();
    void CameraShake(float intensity);
    // The carrier touched a standing obstacle: the continue panel the first time, else the level's end.
    void LevelComplete();
    void playNext();

    // ---- panels: operations (GameManagerPanels.cpp) ----
    void OpenContinuePanel();
    void OnClickContinueLevelButton();
    void ContinueLevelAfterRewardedAd();
    void NoThanksContinuePanelBtn();
    void OpenLevelCompletePanel();
    void OnClickMultiplyLevelRewardBtn();
    void MultiplyCoinAfterRewardedAd();
    void NoThanksLevelCompletePanelBtn();
    void OpenGunUpgradePanel();
    void OnClickGunUpgradeClaimBtn();
    void UpgradeGunAfterRewardedAd();
    void NoThanksUpgradeGunPanelBtn();
    void OpenBulletUnlockPanel();
    void OnClickBulletUnlockClaimBtn();
    void UnlockBulletAfterRewardedAd();
    void NoThanksUnlockBulletPanelBtn();
    void OpenFreeCoinPanel();
    void CloseFreeCoinPanel();
    void OnClickGetFreeCoinsButton();
    void GiveFreeCoinsAfterRewardedAd();
    void OpenSettingsBtn();
    void CloseSettingsBtn();
    void OnClickSoundOnBtn();
    void OnClickSoundOffBtn();
    void OnClickHapticsOnBtn();
    void OnClickHapticsOffBtn();
    void UpdateSettingsUI();
    void OpenRateUsPanel();
    void RateUsStars(int32_t index);
    void OpenRateUsLinkBtn();
    void CloseRateUsBtn();
    void GiftBulletAfterRewardedAd();
    void GiveBulletBtnReward();
    // ---- end of panels ----

    void Inspect(Engine::Inspector& in) override;

private:
    // ---- panels ----
    bool AllGunsUnlocked() const;
    void InspectPanels(Engine::Inspector& in);
    // ---- end of panels ----

protected:
    void Awake() override;
    void Start() override;
    void OnApplicationQuit() override;
};

}  // namespace Tesslin
