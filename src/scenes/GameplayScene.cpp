// The gameplay scene (index 1) with its editor values: the board and its camera, the bullets and the
// pool, the bin, the spawn and shoot buttons, the coin counter, the missions' displays, the tutorial's
// hints, the panels of the merge phase and the sound manager. Every value a designer would tune is
// in the block of constants at the top.

#include <string>
#include <vector>

#include "game/GameManager.h"
#include "game/MissionsManager.h"
#include "game/TutorialScript.h"
#include "grid/BulletsBin.h"
#include "grid/BulletsGrid.h"
#include "grid/BulletsPool.h"
#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/animation/Animation.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/ui/UiFactory.h"
#include "presentation/CurrencyManager.h"
#include "presentation/RewardMultiplier.h"
#include "presentation/SoundManager.h"
#include "scenes/GameScenes.h"
#include "scenes/GridTemplates.h"

namespace Tesslin::Scenes {

using namespace Engine;
using namespace Engine::Ui;

namespace {

// ---- editor values ----
constexpr int32_t kInitialGold = 200;  // two purchases at level 1, and the tutorial needs one
constexpr int32_t kBurstRadius = 90;   // reference pixels around the reward icon
constexpr int kCoinsInBurst = 10;
constexpr float kTutorialFillBarLength = 1.f;  // the bar fills, then the trigger pays the first mission
const std::vector<std::string> kSkies = {"Sky_Morning", "Sky_Noon", "Sky_Dusk"};

// The reward multiplier bar: the needle sweeps the bar and back in kSweep seconds; the middle zone
// pays most, the ends least. Each zone is (from, to) in the bar's local units with its factor.
constexpr float kBarHalfWidth = 250.f;
constexpr float kSweep = 2.f;
struct Zone {
    float from, to;
    int factor;
};
const Zone kZones[] = {{-250.f, -150.f, 2}, {-150.f, -50.f, 3}, {-50.f, 50.f, 5}, {50.f, 150.f, 3}, {150.f, 250.f, 2}};

struct ClipSetting {
    ClipRef SoundManager::*field;
    const char* name;
    float length;
};
const ClipSetting kClips[] = {
    {&SoundManager::bg, "bg", 48.f},           {&SoundManager::gold, "gold", 0.9f},
    {&SoundManager::cash, "cash", 0.6f},       {&SoundManager::click, "click", 0.12f},
    {&SoundManager::load, "load", 0.35f},      {&SoundManager::shoot, "shoot", 0.7f},
    {&SoundManager::merge, "merge", 0.45f},    {&SoundManager::discard, "discard", 0.5f},
    {&SoundManager::brick, "brick", 0.2f},     {&SoundManager::pick, "pick", 0.3f},
    {&SoundManager::open, "open", 0.8f},       {&SoundManager::panel, "panel", 0.5f},
    {&SoundManager::booster, "booster", 0.6f}, {&SoundManager::levelComplete, "levelComplete", 2.4f},
};

// ---- pieces ----

void BuildSoundManager() {
    GameObject* root = GameObject::Create("SoundManager");
    auto* sounds = root->AddComponent<SoundManager>();
    for (const ClipSetting& setting : kClips)
        sounds->*setting.field = AudioClip::Make(setting.name, setting.length);
    auto source = [&](const char* name, bool loop) {
        auto* s = GameObject::Create(name, root->transform())->AddComponent<AudioSource>();
        s->playOnAwake = false;
        s->loop = loop;
        return s;
    };
    sounds->ui = source("UI", false);
    sounds->bgm = source("BGM", true);
    sounds->gifts = source("Gifts", false);
    sounds->bricks = source("Bricks", false);
    sounds->gunLoad = source("GunLoad", false);
    sounds->gameplay = source("Gameplay", false);
}

GameObject* Hidden(GameObject* object) {
    object->SetActive(false);
    return object;
}

// The bar's clip: the needle goes right, then back, and tells the multiplier each zone it enters.
AnimationClip MultiplierClip() {
    AnimationClip clip("RewardMultiplier", kSweep, /*loop=*/true);
    const float half = kSweep / 2.f;
    clip.AnimateAxis("Needle", AnimatedProperty::LocalPosition, 0,
                     {{0.f, -kBarHalfWidth}, {half, kBarHalfWidth}, {kSweep, -kBarHalfWidth}});
    auto timeAt = [&](float x, bool outward) {
        float t = (x + kBarHalfWidth) / (2.f * kBarHalfWidth) * half;
        return outward ? t : kSweep - t;
    };
    for (const Zone& zone : kZones)
        clip.AddEvent(timeAt(zone.from, true), "Multiplier", zone.factor);
    for (const Zone& zone : kZones)
        if (zone.to < kBarHalfWidth) clip.AddEvent(timeAt(zone.to, false), "Multiplier", zone.factor);
    return clip;
}

GameObject* BuildPanel(const std::string& name, Transform* canvas) {
    // A panel covers the screen so that nothing under it takes a tap.
    Image* dim = MakeImage(name, canvas, {0.f, 0.f}, {1080.f, 1920.f}, "panel_dim");
    dim->color = Color{0.f, 0.f, 0.f, 0.6f};
    return Hidden(dim->gameObject());
}

}  // namespace

void BuildGameplayScene() {
    // Cameras: the main camera follows the carrier, the board has its own.
    GameObject* cameraObject = GameObject::Create("Main Camera");
    cameraObject->tag = "MainCamera";
    cameraObject->transform()->localPosition = {0.f, 6.f, -7.f};
    cameraObject->transform()->SetLocalEulerAngles({30.f, 0.f, 0.f});
    cameraObject->AddComponent<Camera>();

    BuildSoundManager();

    GameObject* managers = GameObject::Create("GameManager");
    auto* game = managers->AddComponent<GameManager>();
    auto* missions = GameObject::Create("MissionsManager")->AddComponent<MissionsManager>();
    auto* tutorial = GameObject::Create("TutorialScript")->AddComponent<TutorialScript>();
    auto* currency = GameObject::Create("CurrencyManager")->AddComponent<CurrencyManager>();
    BuildBulletsPool();

    // The board, its camera and its bullets.
    BulletsGrid* grid = BuildBoard().grid;

    // The interface of the merge phase.
    Transform* ui = MakeOverlayCanvas("Canvas", 0)->transform();
    game->LevelNumberText = MakeText("LevelNumber", ui, {0.f, 860.f}, {400.f, 90.f}, "LEVEL:01", 64);

    Image* goldIcon = MakeImage("GoldIcon", ui, {330.f, 860.f}, {80.f, 80.f}, "coin", false);
    Text* goldText = MakeText("GoldCount", ui, {440.f, 860.f}, {160.f, 80.f}, "0", 52);
    GameObject* coins = MakeRect("GoldCoins", ui, {0.f, 0.f}, {10.f, 10.f})->gameObject();
    for (int i = 0; i < kCoinsInBurst; ++i)
        Hidden(MakeImage("Coin", coins->transform(), {0.f, 0.f}, {60.f, 60.f}, "coin", false)->gameObject());
    Currency gold;
    gold.id = 0;
    gold.name = CurrencyManager::kGold;
    gold.intialAmount = kInitialGold;
    gold.animation = coins;
    currency->currencies.push_back(gold);
    currency->burstRadius = kBurstRadius;
    currency->goldIcon = goldIcon->transform();
    currency->goldCountText = goldText;

    Button* settingsButton =
        MakeButton("SettingsBtn", ui, {-450.f, 860.f}, {110.f, 110.f}, game, "OpenSettingsBtn", std::nullopt, "gear");
    GameObject* gunUpgrade =
        MakeImage("GunUpgradeBtn", ui, {-450.f, 720.f}, {110.f, 110.f}, "gun_upgrade")->gameObject();
    game->gunUpgradeBtn = gunUpgrade;

    // The collect mission: the asked bullet, the bar and one reward icon per asked count (1, 3, 5).
    RectTransform* collect = MakeRect("CollectMission", ui, {0.f, 700.f}, {700.f, 120.f});
    missions->collectBulletIcon =
        MakeImage("CollectBulletIcon", collect->transform(), {-300.f, 0.f}, {100.f, 100.f}, {}, false);
    Image* bar = MakeImage("CollectFillBar", collect->transform(), {40.f, 0.f}, {500.f, 40.f}, "bar_fill", false);
    bar->type = ImageType::Filled;
    bar->SetFillAmount(0.f);
    missions->collectMissionFillBar = bar;
    for (int count : {1, 3, 5}) {
        float x = 40.f - 250.f + 500.f * static_cast<float>(count) / 5.f;
        missions->rewardIconPositions.push_back(MakeImage("RewardIcon" + std::to_string(count), collect->transform(),
                                                          {x, 50.f}, {60.f, 60.f}, "gift", false)
                                                    ->transform());
    }
    // The tutorial's fill-bar clip ends by showing the object whose trigger pays the first mission.
    GameObject* trigger = Hidden(GameObject::Create("TutorialEventTrigger", collect->transform()));
    trigger->AddComponent<TutorialEventTrigger>()->mm = missions;
    auto* fillBarAnimation = collect->gameObject()->AddComponent<Animation>();
    AnimationClip fillBar("tutorialFillBar", kTutorialFillBarLength);
    fillBar.Animate("CollectFillBar", AnimatedProperty::LocalScale,
                    {{0.f, {1.f, 1.f, 1.f}},
                     {kTutorialFillBarLength * 0.5f, {1.1f, 1.3f, 1.f}},
                     {kTutorialFillBarLength, {1.f, 1.f, 1.f}}});
    fillBar.AnimateActive("TutorialEventTrigger", {{0.f, false}, {kTutorialFillBarLength, true}});
    fillBarAnimation->AddClip(std::move(fillBar));

    // The two buttons of the merge phase, with the spawn mission's labels on the spawn button.
    Button* spawn = MakeButton("SpawnBulletBtn", ui, {-270.f, -830.f}, {420.f, 200.f}, game, "SpawnBulletBtn",
                               std::nullopt, "button_spawn");
    missions->spawnBulletIcon =
        MakeImage("SpawnBulletIcon", spawn->transform(), {-130.f, 10.f}, {110.f, 110.f}, {}, false);
    missions->spawnPrice = MakeText("SpawnPrice", spawn->transform(), {60.f, 30.f}, {220.f, 70.f}, "100", 56);
    missions->spawnCounter = MakeText("SpawnCounter", spawn->transform(), {60.f, -50.f}, {220.f, 60.f}, "0/50", 40);
    missions->videoText =
        Hidden(MakeText("VideoText", spawn->transform(), {60.f, 30.f}, {220.f, 70.f}, "FREE", 56)->gameObject());
    Button* shoot = MakeButton("ShootBulletsBtn", ui, {270.f, -830.f}, {420.f, 200.f}, game, "ShootBulletsBtn",
                               std::nullopt, "button_shoot");
    MakeText("ShootLabel", shoot->transform(), {0.f, 0.f}, {400.f, 100.f}, "SHOOT", 64);

    // The bin between them.
    GameObject* bin = BuildBulletsBin(ui, missions);
    if (auto* rect = bin->GetComponent<RectTransform>()) {
        rect->anchorMin = rect->anchorMax = {0.5f, 0.5f};
        rect->anchoredPosition = {0.f, -620.f};
    }
    game->bulletsBinAnimation = bin->GetComponent<Animation>();

    // The tutorial's hints.
    auto hint = [&](const std::string& name, Vector2 at) {
        return Hidden(MakeImage(name, ui, at, {160.f, 160.f}, "hint_hand", false)->gameObject());
    };
    tutorial->mergeHints = {
        hint("MergeHint", {0.f, 0.f}),
        Hidden(MakeText("MergeHintText", ui, {0.f, 520.f}, {900.f, 90.f}, "Merge two bullets!", 56)->gameObject())};
    tutorial->SpawnHint = hint("SpawnHint", {-270.f, -650.f});
    tutorial->shootHints = {hint("ShootHint", {270.f, -650.f})};
    tutorial->hideInTutorial = {settingsButton->gameObject(), gunUpgrade};
    tutorial->tutorialFillBarAnimation = fillBarAnimation;
    tutorial->bulletsGrid = grid;

    // Panels of the merge phase, above everything else.
    Transform* panels = MakeOverlayCanvas("PanelsCanvas", 10)->transform();
    GameObject* settings = BuildPanel("SettingsPanel", panels);
    MakeButton("SoundsOnBtn", settings->transform(), {-200.f, 150.f}, {300.f, 140.f}, game, "OnClickSoundOnBtn");
    game->soundsOffBtn =
        MakeButton("SoundsOffBtn", settings->transform(), {-200.f, 150.f}, {300.f, 140.f}, game, "OnClickSoundOffBtn")
            ->gameObject();
    MakeButton("HapticsOnBtn", settings->transform(), {200.f, 150.f}, {300.f, 140.f}, game, "OnClickHapticsOnBtn");
    game->hapticsOffBtn =
        MakeButton("HapticsOffBtn", settings->transform(), {200.f, 150.f}, {300.f, 140.f}, game, "OnClickHapticsOffBtn")
            ->gameObject();
    MakeButton("CloseSettingsBtn", settings->transform(), {0.f, -150.f}, {300.f, 120.f}, game, "CloseSettingsBtn");
    game->settingsPanel = settings;

    GameObject* rateUs = BuildPanel("RateUsPanel", panels);
    MakeText("RateUsTitle", rateUs->transform(), {0.f, 200.f}, {800.f, 100.f}, "Enjoying the game?", 60);
    MakeButton("CloseRateUsBtn", rateUs->transform(), {0.f, -200.f}, {300.f, 120.f}, game, "CloseRateUsBtn");
    game->rateUsPanel = rateUs;

    GameObject* unlock = BuildPanel("BulletUnlockPanel", panels);
    game->bulletToUnlock = MakeImage("BulletToUnlock", unlock->transform(), {-200.f, 200.f}, {220.f, 220.f}, {}, false);
    game->bulletReward = MakeImage("BulletReward", unlock->transform(), {200.f, 200.f}, {220.f, 220.f}, {}, false);
    game->unlockBulletLevel = MakeText("UnlockBulletLevel", unlock->transform(), {-200.f, 40.f}, {300.f, 80.f}, "", 48);
    game->rewardBulletLevel = MakeText("RewardBulletLevel", unlock->transform(), {200.f, 40.f}, {300.f, 80.f}, "", 48);
    MakeButton("BulletUnlockClaimBtn", unlock->transform(), {0.f, -150.f}, {420.f, 140.f}, game,
               "OnClickBulletUnlockClaimBtn");
    MakeButton("NoThanksUnlockBulletBtn", unlock->transform(), {0.f, -320.f}, {300.f, 100.f}, game,
               "NoThanksUnlockBulletPanelBtn");
    game->bulletUnlockPanel = unlock;

    // The level complete panel's multiplier bar (the panel's operations come with the run's end).
    GameObject* levelComplete = BuildPanel("LevelCompletePanel", panels);
    RectTransform* barRect =
        MakeRect("MultiplierBar", levelComplete->transform(), {0.f, 100.f}, {2.f * kBarHalfWidth, 60.f});
    MakeImage("Needle", barRect->transform(), {-kBarHalfWidth, 0.f}, {12.f, 90.f}, "needle", false);
    auto* multiplier = barRect->gameObject()->AddComponent<RewardMultiplier>();
    multiplier->rewardText = MakeText("RewardText", levelComplete->transform(), {0.f, -40.f}, {500.f, 90.f}, "0", 64);
    multiplier->claimButton = MakeButton("MultiplyRewardBtn", levelComplete->transform(), {0.f, -200.f}, {420.f, 140.f},
                                         nullptr, "OnClickMultiplyLevelRewardBtn");
    auto* needleAnimation = barRect->gameObject()->AddComponent<Animation>();
    needleAnimation->AddClip(MultiplierClip());
    needleAnimation->clip = "RewardMultiplier";
    needleAnimation->playAutomatically = true;
    multiplier->multiplierAnimation = needleAnimation;

    // The end of the track shows one of two models.
    game->Girl = GameObject::Create("Girl");
    game->Tank = GameObject::Create("Tank");
    game->Girl->transform()->localPosition = game->Tank->transform()->localPosition = {0.f, 0.f, 130.f};

    game->mainCamera = cameraObject->transform();
    game->bulletsGrid = grid;
    game->missionsManager = missions;
    game->skyboxes = kSkies;
    game->disableOnShoot = {spawn->gameObject(),   shoot->gameObject(),          bin,
                            collect->gameObject(), settingsButton->gameObject(), gunUpgrade};
    missions->bulletsGrid = grid;
}

}  // namespace Tesslin::Scenes
