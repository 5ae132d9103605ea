// The gameplay scene (index 1) with its editor values: the board and its camera, the bullets and the
// pool, the bin, the spawn and shoot buttons, the coin counter, the missions' displays, the tutorial's
// hints and the sound manager (the panels between runs are in PanelsScene.cpp). Every value a
// designer would tune is in the blocks of constants at the top: the editor values, then the layout,
// where a position that follows from another (a label on its button, a hint above it, the reward
// icons along the bar) is worked out from it rather than written again.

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
#include "presentation/SoundManager.h"
#include "run/BricksGrid.h"
#include "run/GunsHolder.h"
#include "scenes/CarrierScene.h"
#include "scenes/GameScenes.h"
#include "scenes/GridTemplates.h"
#include "scenes/PanelsScene.h"
#include "scenes/SceneUi.h"
#include "scenes/TrackScene.h"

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

// ---- layout ----
// Interface positions are anchored positions in reference pixels from the middle of the screen
// (x to the right, y up); sizes are in the same pixels (a Box is one element's place, SceneUi.h).

namespace Layout {

// The main camera looks down the track from behind and above the carrier.
constexpr Vector3 kMainCamera{0.f, 6.f, -7.f};
constexpr Vector3 kMainCameraAngles{30.f, 0.f, 0.f};

// The top row: the settings button on the left, the level in the middle, the coins on the right;
// the gun upgrade button under the settings button.
constexpr float kTopRowY = 860.f;
constexpr Box kLevelNumber{{0.f, kTopRowY}, {400.f, 90.f}};
constexpr Box kGoldIcon{{330.f, kTopRowY}, {80.f, 80.f}};
constexpr Box kGoldCount{{440.f, kTopRowY}, {160.f, 80.f}};
constexpr Box kSettingsButton{{-450.f, kTopRowY}, {110.f, 110.f}};
constexpr Box kGunUpgradeButton{{kSettingsButton.at.x, kTopRowY - 140.f}, kSettingsButton.size};
// The coin pictures of a burst start at the middle of the screen.
constexpr Box kGoldCoins{{0.f, 0.f}, {10.f, 10.f}};
constexpr Vector2 kCoinSize{60.f, 60.f};

// The collect mission under the top row: the asked bullet, then the bar with one reward icon above
// it at each asked count's share of the bar's length.
constexpr Box kCollectMission{{0.f, 700.f}, {700.f, 120.f}};
constexpr Box kCollectBulletIcon{{-300.f, 0.f}, {100.f, 100.f}};
constexpr Box kCollectFillBar{{40.f, 0.f}, {500.f, 40.f}};
constexpr float kRewardIconLift = 50.f;
constexpr Vector2 kRewardIconSize{60.f, 60.f};

// The two buttons of the merge phase at the bottom, spawn on the left and shoot on the right, and
// the bin between them above their row.
constexpr float kButtonRowY = -830.f;
constexpr Vector2 kMergeButtonSize{420.f, 200.f};
constexpr Box kSpawnButton{{-270.f, kButtonRowY}, kMergeButtonSize};
constexpr Box kShootButton{{-kSpawnButton.at.x, kButtonRowY}, kMergeButtonSize};
constexpr Vector2 kBinAnchor{0.5f, 0.5f};  // the middle of the screen, like the rest
constexpr Vector2 kBinPosition{0.f, -620.f};
// On the spawn button: the bullet it buys on the left, the price (or, in its place, the video
// label) and the purchase counter on the right.
constexpr Box kSpawnBulletIcon{{-130.f, 10.f}, {110.f, 110.f}};
constexpr Box kSpawnPrice{{60.f, 30.f}, {220.f, 70.f}};
constexpr Box kSpawnCounter{{kSpawnPrice.at.x, -50.f}, {kSpawnPrice.size.x, 60.f}};
constexpr Box kShootLabel{{0.f, 0.f}, {400.f, 100.f}};

// The tutorial's hands: one over the board's middle, one above each button.
constexpr Vector2 kHintSize{160.f, 160.f};
constexpr Box kMergeHint{{0.f, 0.f}, kHintSize};
constexpr Box kMergeHintText{{0.f, 520.f}, {900.f, 90.f}};
constexpr float kHintAboveButton = 180.f;
constexpr Box kSpawnHint{{kSpawnButton.at.x, kButtonRowY + kHintAboveButton}, kHintSize};
constexpr Box kShootHint{{kShootButton.at.x, kButtonRowY + kHintAboveButton}, kHintSize};

}  // namespace Layout

// Font sizes of the labels.
constexpr int kTitleFont = 64, kCounterFont = 52, kPriceFont = 56, kSmallFont = 40;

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

struct Managers {
    GameManager* game;
    MissionsManager* missions;
    TutorialScript* tutorial;
    CurrencyManager* currency;
};

Transform* BuildMainCamera() {
    GameObject* cameraObject = GameObject::Create("Main Camera");
    cameraObject->tag = "MainCamera";
    cameraObject->transform()->localPosition = Layout::kMainCamera;
    cameraObject->transform()->SetLocalEulerAngles(Layout::kMainCameraAngles);
    cameraObject->AddComponent<Camera>();
    return cameraObject->transform();
}

Managers BuildManagers() {
    Managers m{};
    m.game = GameObject::Create("GameManager")->AddComponent<GameManager>();
    m.missions = GameObject::Create("MissionsManager")->AddComponent<MissionsManager>();
    m.tutorial = GameObject::Create("TutorialScript")->AddComponent<TutorialScript>();
    m.currency = GameObject::Create("CurrencyManager")->AddComponent<CurrencyManager>();
    return m;
}

struct TopRow {
    Button* settings;
    GameObject* gunUpgrade;
};

// The level, the coin counter with its burst pictures, and the settings and gun upgrade buttons.
TopRow BuildTopRow(Transform* ui, const Managers& m) {
    m.game->LevelNumberText = Label("LevelNumber", ui, Layout::kLevelNumber, "LEVEL:01", kTitleFont);

    Image* goldIcon = Picture("GoldIcon", ui, Layout::kGoldIcon, "coin");
    Text* goldText = Label("GoldCount", ui, Layout::kGoldCount, "0", kCounterFont);
    GameObject* coins = Rect("GoldCoins", ui, Layout::kGoldCoins)->gameObject();
    for (int i = 0; i < kCoinsInBurst; ++i)
        Hidden(Picture("Coin", coins->transform(), {{0.f, 0.f}, Layout::kCoinSize}, "coin")->gameObject());
    Currency gold;
    gold.id = 0;
    gold.name = CurrencyManager::kGold;
    gold.intialAmount = kInitialGold;
    gold.animation = coins;
    m.currency->currencies.push_back(gold);
    m.currency->burstRadius = kBurstRadius;
    m.currency->goldIcon = goldIcon->transform();
    m.currency->goldCountText = goldText;

    TopRow row{};
    row.settings = ButtonAt("SettingsBtn", ui, Layout::kSettingsButton, m.game, "OpenSettingsBtn", "gear");
    row.gunUpgrade =
        ButtonAt("GunUpgradeBtn", ui, Layout::kGunUpgradeButton, m.game, "OpenGunUpgradePanel", "gun_upgrade")
            ->gameObject();
    m.game->gunUpgradeBtn = row.gunUpgrade;
    return row;
}

struct CollectDisplay {
    RectTransform* root;
    Animation* tutorialFillBar;
};

// The collect mission: the asked bullet, the bar and one reward icon per asked count (1, 3, 5 with
// the mission's values), and the tutorial's clip that fills the bar and pays the first mission.
CollectDisplay BuildCollectMission(Transform* ui, MissionsManager* missions) {
    RectTransform* collect = Rect("CollectMission", ui, Layout::kCollectMission);
    missions->collectBulletIcon = Picture("CollectBulletIcon", collect->transform(), Layout::kCollectBulletIcon);
    Image* bar = Picture("CollectFillBar", collect->transform(), Layout::kCollectFillBar, "bar_fill");
    bar->type = ImageType::Filled;
    bar->SetFillAmount(0.f);
    missions->collectMissionFillBar = bar;
    const Box& barBox = Layout::kCollectFillBar;
    const float barStart = barBox.at.x - barBox.size.x / 2.f;
    for (int32_t count = missions->firstCM_Target; count <= missions->maxCollectionValue;
         count += missions->collectionChangeValue) {
        const float along =
            barBox.size.x * static_cast<float>(count) / static_cast<float>(missions->maxCollectionValue);
        const Box icon{{barStart + along, Layout::kRewardIconLift}, Layout::kRewardIconSize};
        missions->rewardIconPositions.push_back(
            Picture("RewardIcon" + std::to_string(count), collect->transform(), icon, "gift")->transform());
        if (missions->collectionChangeValue <= 0) break;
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
    return {collect, fillBarAnimation};
}

struct MergeButtons {
    Button* spawn;
    Button* shoot;
    GameObject* bin;
};

// The two buttons of the merge phase, with the spawn mission's labels on the spawn button, and the
// bin between them.
MergeButtons BuildMergeButtons(Transform* ui, const Managers& m) {
    MergeButtons b{};
    b.spawn = ButtonAt("SpawnBulletBtn", ui, Layout::kSpawnButton, m.game, "SpawnBulletBtn", "button_spawn");
    Transform* onSpawn = b.spawn->transform();
    m.missions->spawnBulletIcon = Picture("SpawnBulletIcon", onSpawn, Layout::kSpawnBulletIcon);
    m.missions->spawnPrice = Label("SpawnPrice", onSpawn, Layout::kSpawnPrice, "100", kPriceFont);
    m.missions->spawnCounter = Label("SpawnCounter", onSpawn, Layout::kSpawnCounter, "0/50", kSmallFont);
    m.missions->videoText = Hidden(Label("VideoText", onSpawn, Layout::kSpawnPrice, "FREE", kPriceFont)->gameObject());
    b.shoot = ButtonAt("ShootBulletsBtn", ui, Layout::kShootButton, m.game, "ShootBulletsBtn", "button_shoot");
    Label("ShootLabel", b.shoot->transform(), Layout::kShootLabel, "SHOOT", kTitleFont);

    b.bin = BuildBulletsBin(ui, m.missions, Layout::kBinAnchor, Layout::kBinPosition);
    m.game->bulletsBinAnimation = b.bin->GetComponent<Animation>();
    return b;
}

void BuildTutorialHints(Transform* ui, const Managers& m, const TopRow& top, const CollectDisplay& collect,
                        BulletsGrid* grid) {
    auto hint = [&](const std::string& name, const Box& box) {
        return Hidden(Picture(name, ui, box, "hint_hand")->gameObject());
    };
    TutorialScript* tutorial = m.tutorial;
    tutorial->mergeHints = {
        hint("MergeHint", Layout::kMergeHint),
        Hidden(Label("MergeHintText", ui, Layout::kMergeHintText, "Merge two bullets!", kPriceFont)->gameObject())};
    tutorial->SpawnHint = hint("SpawnHint", Layout::kSpawnHint);
    tutorial->shootHints = {hint("ShootHint", Layout::kShootHint)};
    tutorial->hideInTutorial = {top.settings->gameObject(), top.gunUpgrade};
    tutorial->tutorialFillBarAnimation = collect.tutorialFillBar;
    tutorial->bulletsGrid = grid;
}

}  // namespace

void BuildGameplayScene() {
    // Cameras: the main camera follows the carrier, the board has its own.
    Transform* mainCamera = BuildMainCamera();
    BuildSoundManager();
    const Managers m = BuildManagers();
    BuildBulletsPool();

    // The board, its camera and its bullets.
    const BoardObjects board = BuildBoard();
    BulletsGrid* grid = board.grid;

    // The interface of the merge phase.
    Transform* ui = MakeOverlayCanvas("Canvas", 0)->transform();
    const TopRow top = BuildTopRow(ui, m);
    const CollectDisplay collect = BuildCollectMission(ui, m.missions);
    const MergeButtons buttons = BuildMergeButtons(ui, m);
    BuildTutorialHints(ui, m, top, collect, grid);

    // The panels between runs, above everything else, and the buttons that open them.
    const PanelOpeners openers = BuildPanels(m.game, ui);

    // The track: the brick section built at Shoot, the steered section with its boosters, the end.
    GameManager* game = m.game;
    const TrackObjects track = BuildTrack(grid);
    game->boosterPrefabs = BoosterKinds();
    game->boosterPositions = track.boosterPositions;

    // The carrier with its cameras and guns, and the board's ride in front of it; the track's generator
    // puts the guns behind its finish line.
    const CarrierObjects carrier = BuildCarrier(game, grid, mainCamera);
    track.bricksGrid->gunsHolder = carrier.guns->gameObject();
    game->bricksGrid = track.bricksGrid;

    // The end of the track, behind its wall, shows one of two models.
    game->Girl = GameObject::Create("Girl", track.endModelPlace);
    game->Tank = GameObject::Create("Tank", track.endModelPlace);

    game->mainCamera = mainCamera;
    game->bulletsGrid = grid;
    game->missionsManager = m.missions;
    game->skyboxes = kSkies;
    game->disableOnShoot = {buttons.spawn->gameObject(), buttons.shoot->gameObject(), buttons.bin,
                            collect.root->gameObject(), top.settings->gameObject(), top.gunUpgrade, openers.freeCoins,
                            // The run has the whole screen: the board's view goes with the merge phase.
                            board.camera->gameObject()};
    m.tutorial->hideInTutorial.push_back(openers.freeCoins);
    m.missions->bulletsGrid = grid;
}

}  // namespace Tesslin::Scenes
