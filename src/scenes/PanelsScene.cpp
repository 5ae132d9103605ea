// The panels of the gameplay scene with their editor values. Each panel covers the whole screen with
// a dim layer (so nothing under it takes a tap), is hidden until the game opens it, and carries its
// buttons, whose listeners name the GameManager operation they call.

#include "scenes/PanelsScene.h"

#include <string>
#include <vector>

#include "game/ContinueTimer.h"
#include "game/GameManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/animation/Animation.h"
#include "platform/engine/ui/UiFactory.h"
#include "presentation/RewardMultiplier.h"
#include "scenes/SceneUi.h"

namespace Tesslin::Scenes {

using namespace Engine;
using namespace Engine::Ui;

namespace {

// ---- editor values ----
constexpr int32_t kContinueSeconds = 5;
constexpr int kRateUsStarCount = 5;
constexpr const char* kGoldStar = "star_gold";
constexpr const char* kGreyStar = "star_grey";

// The reward multiplier bars: the needle sweeps the bar and back in kSweep seconds; the middle zone
// pays most, the ends least. Each zone is (from, to) in the bar's local units with its factor.
constexpr float kBarHalfWidth = 250.f;
constexpr float kSweep = 2.f;
struct Zone {
    float from, to;
    int factor;
};
const Zone kZones[] = {{-250.f, -150.f, 2}, {-150.f, -50.f, 3}, {-50.f, 50.f, 5}, {50.f, 150.f, 3}, {150.f, 250.f, 2}};
const Color kZoneColors[] = {{0.45f, 0.62f, 0.95f, 1.f}, {0.30f, 0.80f, 0.50f, 1.f}, {0.98f, 0.74f, 0.20f, 1.f}};

// ---- layout ----
namespace Layout {

// Every panel: its title at the top of its card.
constexpr Box kTitle{{0.f, 420.f}, {900.f, 110.f}};
constexpr Vector2 kButtonLabelSize{380.f, 90.f};

// The continue panel: the ring with the seconds inside, the video button and "No thanks" under it.
constexpr Box kTimerRing{{0.f, 120.f}, {360.f, 360.f}};
constexpr Box kTimerText{{0.f, 0.f}, {220.f, 160.f}};
constexpr Box kContinueButton{{0.f, -200.f}, {420.f, 140.f}};
constexpr Box kNoThanksContinue{{0.f, -360.f}, {300.f, 100.f}};

// The level complete panel: cash and gifts side by side, the multiplier bar, the reward under it,
// the multiply button, "No thanks".
constexpr Box kCashIcon{{-260.f, 260.f}, {90.f, 90.f}};
constexpr Box kCashEarned{{-120.f, 260.f}, {200.f, 90.f}};
constexpr Box kGiftsIcon{{120.f, 260.f}, {90.f, 90.f}};
constexpr Box kGiftsEarned{{260.f, 260.f}, {200.f, 90.f}};
constexpr Box kMultiplierBar{{0.f, 100.f}, {2.f * kBarHalfWidth, 60.f}};
constexpr Box kNeedle{{-kBarHalfWidth, 0.f}, {12.f, 90.f}};
constexpr float kZoneLabelLift = 60.f;
constexpr Box kRewardText{{0.f, -40.f}, {500.f, 90.f}};
constexpr Box kMultiplyReward{{0.f, -200.f}, {420.f, 140.f}};
constexpr Box kNoThanksLevelComplete{{0.f, -360.f}, {300.f, 100.f}};

// The gun upgrade panel: the next gun, its two feature lines, claim and "No thanks".
constexpr Box kGunToUpgrade{{0.f, 180.f}, {300.f, 300.f}};
constexpr Box kGunFeature1{{0.f, -20.f}, {700.f, 70.f}};
constexpr Box kGunFeature2{{0.f, -90.f}, {700.f, 70.f}};
constexpr Box kGunClaim{{0.f, -230.f}, {420.f, 140.f}};
constexpr Box kNoThanksGun{{0.f, -380.f}, {300.f, 100.f}};

// The bullet unlock panel: the unlocked bullet on the left, the reward on the right, each with its
// level under it.
constexpr Vector2 kUnlockPictureSize{220.f, 220.f};
constexpr Box kBulletToUnlock{{-200.f, 200.f}, kUnlockPictureSize};
constexpr Box kBulletReward{{-kBulletToUnlock.at.x, kBulletToUnlock.at.y}, kUnlockPictureSize};
constexpr Vector2 kUnlockLevelSize{300.f, 80.f};
constexpr Box kUnlockBulletLevel{{kBulletToUnlock.at.x, 40.f}, kUnlockLevelSize};
constexpr Box kRewardBulletLevel{{kBulletReward.at.x, 40.f}, kUnlockLevelSize};
constexpr Box kUnlockClaim{{0.f, -150.f}, {420.f, 140.f}};
constexpr Box kNoThanksUnlock{{0.f, -320.f}, {300.f, 100.f}};

// The free coins panel: its bar and reward as on the level complete panel, claim and close; the
// button that opens it sits on the right of the top row, under the coin counter.
constexpr Box kFreeCoinsButton{{440.f, 720.f}, {110.f, 110.f}};
constexpr Box kFreeCoinsClaim{{0.f, -200.f}, {420.f, 140.f}};
constexpr Box kCloseFreeCoins{{0.f, -360.f}, {300.f, 100.f}};

// The settings panel: each switch's "off" button lies over its "on" button, and only one of the two
// is shown at a time; each shows the state it is in (the "off" button, shown while the sound is
// on, shows the sound on).
constexpr Box kSoundsSwitch{{-200.f, 150.f}, {300.f, 140.f}};
constexpr Box kHapticsSwitch{{-kSoundsSwitch.at.x, kSoundsSwitch.at.y}, kSoundsSwitch.size};
constexpr Box kCloseSettings{{0.f, -150.f}, {300.f, 120.f}};

// The rate-us panel: a row of stars, the rate button and close.
constexpr Box kRateUsTitle{{0.f, 200.f}, {800.f, 100.f}};
constexpr Vector2 kStarSize{130.f, 130.f};
constexpr float kStarSpacing = 160.f;
constexpr float kStarsY = 40.f;
constexpr Box kRateUsLink{{0.f, -130.f}, {420.f, 140.f}};
constexpr Box kCloseRateUs{{0.f, -290.f}, {300.f, 100.f}};

}  // namespace Layout

constexpr int kTitleFont = 72, kHeadingFont = 60, kCountdownFont = 120, kLevelFont = 48, kButtonFont = 44;

// ---- pieces ----

GameObject* BuildPanel(const std::string& name, Canvas* canvas) {
    Image* dim = MakeImage(name, canvas->transform(), {0.f, 0.f}, canvas->referenceResolution, "panel_dim");
    dim->color = Color{0.f, 0.f, 0.f, 0.6f};
    return Hidden(dim->gameObject());
}

void Title(GameObject* panel, const std::string& text) {
    Label("Title", panel->transform(), Layout::kTitle, text, kTitleFont);
}

// A button with its caption on it.
Button* Captioned(const std::string& name, Transform* parent, const Box& box, GameManager* game,
                  const std::string& operation, const std::string& sprite, const std::string& caption) {
    Button* button = ButtonAt(name, parent, box, game, operation, sprite);
    Label("Caption", button->transform(), {{0.f, 0.f}, Layout::kButtonLabelSize}, caption, kButtonFont);
    return button;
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

// A multiplier bar with its coloured zones and their factors, the needle, the reward text and the
// claim button; the needle starts moving when the panel is first shown.
RewardMultiplier* BuildMultiplierBar(GameObject* panel, GameManager* game, const Box& claimBox,
                                     const std::string& claimOperation, const std::string& caption) {
    RectTransform* barRect = Rect("MultiplierBar", panel->transform(), Layout::kMultiplierBar);
    for (const Zone& zone : kZones) {
        const std::string factor = "x" + std::to_string(zone.factor);
        const Box place{{(zone.from + zone.to) / 2.f, 0.f}, {zone.to - zone.from, Layout::kMultiplierBar.size.y}};
        Image* band = Picture("Zone" + factor, barRect->transform(), place, "bar_fill");
        band->color = kZoneColors[zone.factor >= 5 ? 2 : zone.factor >= 3 ? 1 : 0];
        Label("Factor", band->transform(), {{0.f, Layout::kZoneLabelLift}, {place.size.x, 50.f}}, factor, kLevelFont);
    }
    Picture("Needle", barRect->transform(), Layout::kNeedle, "needle");
    auto* multiplier = barRect->gameObject()->AddComponent<RewardMultiplier>();
    multiplier->rewardText = Label("RewardText", panel->transform(), Layout::kRewardText, "0", kTitleFont);
    multiplier->claimButton =
        Captioned("ClaimBtn", panel->transform(), claimBox, game, claimOperation, "button_claim", caption);
    auto* needleAnimation = barRect->gameObject()->AddComponent<Animation>();
    needleAnimation->AddClip(MultiplierClip());
    needleAnimation->clip = "RewardMultiplier";
    needleAnimation->playAutomatically = true;
    multiplier->multiplierAnimation = needleAnimation;
    return multiplier;
}

void BuildContinuePanel(Canvas* panels, GameManager* game) {
    GameObject* panel = BuildPanel("ContinuePanel", panels);
    Title(panel, "CONTINUE?");
    auto* timer = panel->AddComponent<ContinueTimer>();
    timer->time = kContinueSeconds;
    Image* ring = Picture("TimerRing", panel->transform(), Layout::kTimerRing, "timer_ring");
    ring->type = ImageType::Filled;
    timer->timerImage = ring;
    timer->timerText =
        Label("TimerText", ring->transform(), Layout::kTimerText, std::to_string(kContinueSeconds), kCountdownFont);
    Captioned("ContinueBtn", panel->transform(), Layout::kContinueButton, game, "OnClickContinueLevelButton",
              "button_claim", "CONTINUE");
    Captioned("NoThanksContinueBtn", panel->transform(), Layout::kNoThanksContinue, game, "NoThanksContinuePanelBtn",
              "button_plain", "No thanks");
    game->continuePanel = panel;
}

void BuildLevelCompletePanel(Canvas* panels, GameManager* game) {
    GameObject* panel = BuildPanel("LevelCompletePanel", panels);
    Title(panel, "LEVEL COMPLETE");
    Transform* on = panel->transform();
    Picture("CashIcon", on, Layout::kCashIcon, "coin");
    game->cashEarnedText = Label("CashEarned", on, Layout::kCashEarned, "0", kHeadingFont);
    Picture("GiftsIcon", on, Layout::kGiftsIcon, "gift");
    game->giftsEarnedText = Label("GiftsEarned", on, Layout::kGiftsEarned, "0", kHeadingFont);
    RewardMultiplier* bar =
        BuildMultiplierBar(panel, game, Layout::kMultiplyReward, "OnClickMultiplyLevelRewardBtn", "CLAIM");
    game->levelRewardMultiplier = bar;
    // The level's own bar is the one whose claim stops reacting once the multiplied reward is paid.
    game->rewardMultiplier = bar;
    game->noThanksLevelCompleteBtn = Captioned("NoThanksLevelCompleteBtn", on, Layout::kNoThanksLevelComplete, game,
                                               "NoThanksLevelCompletePanelBtn", "button_plain", "No thanks");
    game->levelCompletePanel = panel;
}

void BuildGunUpgradePanel(Canvas* panels, GameManager* game) {
    GameObject* panel = BuildPanel("GunUpgradePanel", panels);
    Title(panel, "NEW GUN");
    Transform* on = panel->transform();
    game->gunToUpgrade = Picture("GunToUpgrade", on, Layout::kGunToUpgrade, "gun_upgrade");
    game->gunFeature1 = Label("GunFeature1", on, Layout::kGunFeature1, "", kLevelFont);
    game->gunFeature2 = Label("GunFeature2", on, Layout::kGunFeature2, "", kLevelFont);
    Captioned("GunUpgradeClaimBtn", on, Layout::kGunClaim, game, "OnClickGunUpgradeClaimBtn", "button_claim", "UNLOCK");
    Captioned("NoThanksUpgradeGunBtn", on, Layout::kNoThanksGun, game, "NoThanksUpgradeGunPanelBtn", "button_plain",
              "No thanks");
    game->gunUpgradePanel = panel;
}

void BuildBulletUnlockPanel(Canvas* panels, GameManager* game) {
    GameObject* panel = BuildPanel("BulletUnlockPanel", panels);
    Title(panel, "NEW BULLET");
    Transform* on = panel->transform();
    game->bulletToUnlock = Picture("BulletToUnlock", on, Layout::kBulletToUnlock);
    game->bulletReward = Picture("BulletReward", on, Layout::kBulletReward);
    game->unlockBulletLevel = Label("UnlockBulletLevel", on, Layout::kUnlockBulletLevel, "", kLevelFont);
    game->rewardBulletLevel = Label("RewardBulletLevel", on, Layout::kRewardBulletLevel, "", kLevelFont);
    ButtonAt("BulletUnlockClaimBtn", on, Layout::kUnlockClaim, game, "OnClickBulletUnlockClaimBtn", "button_claim");
    ButtonAt("NoThanksUnlockBulletBtn", on, Layout::kNoThanksUnlock, game, "NoThanksUnlockBulletPanelBtn",
             "button_close");
    game->bulletUnlockPanel = panel;
}

void BuildFreeCoinPanel(Canvas* panels, GameManager* game) {
    GameObject* panel = BuildPanel("FreeCoinPanel", panels);
    Title(panel, "FREE COINS");
    game->freeCoinsMultiplier =
        BuildMultiplierBar(panel, game, Layout::kFreeCoinsClaim, "OnClickGetFreeCoinsButton", "GET");
    ButtonAt("CloseFreeCoinBtn", panel->transform(), Layout::kCloseFreeCoins, game, "CloseFreeCoinPanel",
             "button_close");
    game->freeCoinPanel = panel;
}

void BuildSettingsPanel(Canvas* panels, GameManager* game) {
    GameObject* settings = BuildPanel("SettingsPanel", panels);
    Transform* on = settings->transform();
    ButtonAt("SoundsOnBtn", on, Layout::kSoundsSwitch, game, "OnClickSoundOnBtn", "sound_off");
    game->soundsOffBtn =
        ButtonAt("SoundsOffBtn", on, Layout::kSoundsSwitch, game, "OnClickSoundOffBtn", "sound_on")->gameObject();
    ButtonAt("HapticsOnBtn", on, Layout::kHapticsSwitch, game, "OnClickHapticsOnBtn", "haptics_off");
    game->hapticsOffBtn =
        ButtonAt("HapticsOffBtn", on, Layout::kHapticsSwitch, game, "OnClickHapticsOffBtn", "haptics_on")->gameObject();
    ButtonAt("CloseSettingsBtn", on, Layout::kCloseSettings, game, "CloseSettingsBtn", "button_close");
    game->settingsPanel = settings;
}

void BuildRateUsPanel(Canvas* panels, GameManager* game) {
    GameObject* rateUs = BuildPanel("RateUsPanel", panels);
    Transform* on = rateUs->transform();
    Label("RateUsTitle", on, Layout::kRateUsTitle, "Enjoying the game?", kHeadingFont);
    game->goldStar = kGoldStar;
    game->greyStar = kGreyStar;
    const float first = -Layout::kStarSpacing * static_cast<float>(kRateUsStarCount - 1) / 2.f;
    for (int i = 0; i < kRateUsStarCount; ++i) {
        const Vector2 at{first + Layout::kStarSpacing * static_cast<float>(i), Layout::kStarsY};
        Button* star =
            MakeButton("Star" + std::to_string(i), on, at, Layout::kStarSize, game, "RateUsStars", i, kGreyStar);
        game->rateUsStars.push_back(star->GetComponent<Image>());
    }
    Captioned("RateUsLinkBtn", on, Layout::kRateUsLink, game, "OpenRateUsLinkBtn", "button_claim", "RATE");
    ButtonAt("CloseRateUsBtn", on, Layout::kCloseRateUs, game, "CloseRateUsBtn", "button_close");
    game->rateUsPanel = rateUs;
}

}  // namespace

PanelOpeners BuildPanels(GameManager* game, Transform* mergeUi) {
    // Above everything else, the merge phase's interface and the board included.
    Canvas* panels = MakeOverlayCanvas("PanelsCanvas", 10);
    BuildContinuePanel(panels, game);
    BuildLevelCompletePanel(panels, game);
    BuildGunUpgradePanel(panels, game);
    BuildBulletUnlockPanel(panels, game);
    BuildFreeCoinPanel(panels, game);
    BuildSettingsPanel(panels, game);
    BuildRateUsPanel(panels, game);

    PanelOpeners openers;
    openers.freeCoins =
        ButtonAt("FreeCoinsBtn", mergeUi, Layout::kFreeCoinsButton, game, "OpenFreeCoinPanel", "coin")->gameObject();
    return openers;
}

}  // namespace Tesslin::Scenes
