// The panels between runs and what each rewarded video grants: the continue and level complete
// panels at the end of a run, the gun upgrade and bullet unlock offers, free coins, settings and
// rate-us. Same class as GameManager.cpp; kept apart because the panels are a world of their own.

#include <string>

#include "game/GameManager.h"
#include "game/GlobalValues.h"
#include "game/LayerRequests.h"
#include "game/MissionsManager.h"
#include "grid/BulletsGrid.h"
#include "mediation/CustomAdsScript.h"
#include "mediation/GameLinks.h"
#include "platform/engine/Inspector.h"
#include "platform/engine/Transform.h"
#include "platform/engine/ui/Button.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Text.h"
#include "presentation/CurrencyManager.h"
#include "presentation/Feedback.h"
#include "presentation/RewardMultiplier.h"
#include "presentation/SoundManager.h"
#include "run/GunSettings.h"
#include "run/GunsHolder.h"
#include "run/Player.h"

namespace Tesslin {

using namespace Engine;
using QuorvelMediation::BannerPosition;
using QuorvelMediation::BannerType;
using QuorvelMediation::CustomAdsScript;
using QuorvelMediation::VideoType;

namespace {

// Without a currency manager in the scene the payment is dropped silently. The position matters
// for the animated form; callers paying without flying coins pass zero and false.
void AddGold(int32_t amount, Vector3 from, bool animate) {
    if (CurrencyManager::instance) CurrencyManager::instance->AddGold(amount, from, animate);
}

// An unset label is skipped, so a scene that lacks some of the panels' texts still runs through
// the rest of the opening code.
void Show(const Ref<Text>& label, const std::string& text) {
    if (Text* t = label.Get()) t->text = text;
}

}  // namespace

// ---------------------------------------------------------------- continue panel

void GameManager::OpenContinuePanel() {
    // While this panel is up, ContinueTimer runs its countdown and calls OpenLevelCompletePanel
    // when it ends. The other two ways out are ContinueLevelAfterRewardedAd and
    // NoThanksContinuePanelBtn.
    Feedback::SetShown(continuePanel, true);
    Feedback::HapticPulse();
    Feedback::PlaySound(SoundType::levelComplete);
}

// Like the other claim buttons here, this only asks for the video and grants nothing itself. The
// grant sits in the matching method below, so a request that brings no reward leaves the panel and
// the run as they were.
void GameManager::OnClickContinueLevelButton() { AskForVideo(VideoType::ContinueLevel); }

// Resumes the run in the same level: the carrier goes on and the panel goes away, with no change
// to the level number or the picked cash.
void GameManager::ContinueLevelAfterRewardedAd() {
    if (Player* carrier = player.Get()) carrier->ContinueLevel();
    Feedback::SetShown(continuePanel, false);
}

void GameManager::NoThanksContinuePanelBtn() {
    // Hiding the continue panel is left to OpenLevelCompletePanel. If the countdown got there
    // first, this call returns at once and only the pulse is felt.
    OpenLevelCompletePanel();
    Feedback::HapticPulse();
}

// ---------------------------------------------------------------- level complete panel

void GameManager::OpenLevelCompletePanel() {
    if (levelCompleteOpened) return;
    // Set before anything else happens, so a second call cannot raise the level number again or
    // report the level's end twice.
    levelCompleteOpened = true;
    // The level number rises when the panel opens, not when a reward is claimed, so both the
    // multiplied and the plain claim lead on to the next level.
    SetLevelNumber(LevelNumber() + 1);
    Feedback::SetShown(continuePanel, false);
    Feedback::SetShown(levelCompletePanel, true);
    const int32_t cash = GlobalValues::CashPickedByPlayer;
    Show(cashEarnedText, std::to_string(cash));
    // A copy is kept because MultiplyCoinAfterRewardedAd overwrites the shared counter before it
    // builds the new total for the label.
    cashcollected = cash;
    Show(giftsEarnedText, std::to_string(GlobalValues::GiftsPickedByPlayer));
    // The multiplier works from the cash picked up in this level, so its base must be set here,
    // before the claim button can lead to GetRewardValue.
    if (levelRewardMultiplier) levelRewardMultiplier->baseRewardValue = cash;
    Feedback::HapticPulse();
    Feedback::PlaySound(SoundType::levelComplete);
    if (CustomAdsScript::Instance) {
        CustomAdsScript::Instance->SendLevel_EndWin("normal");
        CustomAdsScript::Instance->ShowAdsOnGameEndFunction();
    }
}

// The animation stops before the video is asked for, and the reward value is read only once the
// video has paid. The paid flag is not set here, so a video that ends without a reward leaves both
// choices on the panel open.
void GameManager::OnClickMultiplyLevelRewardBtn() {
    if (levelRewardPaid) return;
    if (levelRewardMultiplier) levelRewardMultiplier->StopMultiplierAnimation();
    AskForVideo(VideoType::RewardMultiplier);
}

void GameManager::MultiplyCoinAfterRewardedAd() {
    // One multiplied payment per level: a second reward for the same claim would pay the cash again.
    if (levelRewardPaid) return;
    // Raised before any gold moves; from here on both buttons of the panel return early.
    levelRewardPaid = true;
    GlobalValues::CashPickedByPlayer = 10;
    const int32_t reward = levelRewardMultiplier ? levelRewardMultiplier->GetRewardValue() : 0;
    AddGold(reward, Vector3::Zero(), false);
    // The label shows the picked cash plus the reward: with 30 picked up and a reward value of 90
    // it reads 120.
    Show(cashEarnedText, std::to_string(cashcollected + reward));
    if (rewardMultiplier) rewardMultiplier->RewardGiven();
    // The panel stays up until the reload: its "No thanks" must not pay the cash a second time,
    // count the level as a plain claim or start a second reload under the scheduled one.
    if (Button* noThanks = noThanksLevelCompleteBtn.Get()) noThanks->interactable = false;
    if (bulletsGrid) bulletsGrid->AssignGiftsToEmptyCells();
    // The reload is delayed so that the new total stays in view for a while. The method is given
    // by name, so renaming playNext means changing this string too.
    Invoke("playNext", 5.f);
}

// The plain claim: pays the picked cash as it is, closes the panel and goes on at once, without
// the delay of the multiplied claim.
void GameManager::NoThanksLevelCompletePanelBtn() {
    if (levelRewardPaid) return;
    if (bulletsGrid) bulletsGrid->AssignGiftsToEmptyCells();
    if (GlobalValues::CashPickedByPlayer > 0) AddGold(GlobalValues::CashPickedByPlayer, Vector3::Zero(), false);
    // Cleared only after the payment above has read it. The counter is static and survives the
    // scene reload, so cash left in it would be carried into the next level.
    GlobalValues::CashPickedByPlayer = 0;
    Feedback::SetShown(levelCompletePanel, false);
    Feedback::HapticPulse();
    Feedback::PlaySound(SoundType::click);
    ++GlobalValues::LevelsThisSession;
    // Every fifth plain claim of the session, the 5th, 10th and so on, goes through the gun
    // upgrade offer while a gun is still locked. The counter is raised first, so the very first
    // claim tests 1 and not 0. The offer then takes over the duty of calling playNext.
    if (GlobalValues::LevelsThisSession % 5 == 0 && !AllGunsUnlocked())
        OpenGunUpgradePanel();
    else
        playNext();
}

// ---------------------------------------------------------------- gun upgrade panel

bool GameManager::AllGunsUnlocked() const {
    // As the merge phase's upgrade button reads it: without guns in the scene nothing is unlocked.
    const GunsHolder* guns = gunsHolder.Get();
    return guns && guns->AllGunsUnlocked();
}

void GameManager::OpenGunUpgradePanel() {
    // Asked for only while a next model exists; a scene without one shows the panel as it stands.
    if (const GunsHolder* guns = gunsHolder.Get())
        if (const GunSettings* next = guns->NextGunSettings()) {
            // The picture and both feature texts describe the model after the current one, the
            // same step that UpgradeGunAfterRewardedAd takes.
            if (Image* icon = gunToUpgrade.Get()) icon->sprite = next->icon;
            Show(gunFeature1, next->featureText1);
            Show(gunFeature2, next->featureText2);
        }
    Feedback::SetShown(gunUpgradePanel, true);
    Feedback::PlaySound(SoundType::panel);
}

void GameManager::OnClickGunUpgradeClaimBtn() { AskForVideo(VideoType::GunPanelReward); }

void GameManager::UpgradeGunAfterRewardedAd() {
    // The setter keeps the index within the list of models.
    if (GunsHolder* guns = gunsHolder.Get()) guns->SetCurrentGunIndex(guns->CurrentGunIndex() + 1);
    // This panel stands between the level's end and the reload, so accepting and declining must
    // both end in playNext; otherwise the game would stay on the panel. The new gun index is set
    // before the reload.
    playNext();
}

void GameManager::NoThanksUpgradeGunPanelBtn() {
    Feedback::HapticPulse();
    Feedback::PlaySound(SoundType::click);
    playNext();
}

// ---------------------------------------------------------------- bullet unlock panel

void GameManager::OpenBulletUnlockPanel() {
    const int32_t h = GlobalValues::HighestBulletInGrid;
    // The gift is one level below the highest bullet, and bullet levels start at 1. A highest
    // level of 1 or 0 would offer level 0 or less, so no panel opens.
    if (h < 2) return;
    if (bulletToUnlock) bulletToUnlock->sprite = GetBulletRender(h);
    if (bulletReward) bulletReward->sprite = GetBulletRender(h - 1);
    // With a highest bullet of 5 the panel announces "Tier 5" and offers a bullet of level 4.
    Show(unlockBulletLevel, "Tier " + std::to_string(h));
    Show(rewardBulletLevel, std::to_string(h - 1));
    Feedback::SetShown(bulletUnlockPanel, true);
    Feedback::HapticPulse();
    Feedback::PlaySound(SoundType::panel);
}

void GameManager::OnClickBulletUnlockClaimBtn() { AskForVideo(VideoType::BulletPanelReward); }

void GameManager::UnlockBulletAfterRewardedAd() {
    Feedback::SetShown(bulletUnlockPanel, false);
    // The level is worked out again from the shared counter when the reward arrives, not
    // remembered from the opening of the panel. It matches the level shown as long as the counter
    // has not moved in between.
    SpawnBulletInEmptyGridCell(GlobalValues::HighestBulletInGrid - 1, true);
}

void GameManager::NoThanksUnlockBulletPanelBtn() {
    Feedback::SetShown(bulletUnlockPanel, false);
    Feedback::PlaySound(SoundType::click);
    Feedback::HapticPulse();
}

// ---------------------------------------------------------------- free coins panel

void GameManager::OpenFreeCoinPanel() {
    Feedback::SetShown(freeCoinPanel, true);
    // The base is twice the current price of a bullet: a base price of 50 at spawn level 3 gives 2
    // * 50 * 3 = 300. If either reference is unset, the multiplier keeps the base it had.
    if (freeCoinsMultiplier && missionsManager)
        freeCoinsMultiplier->baseRewardValue =
            2 * missionsManager->spawnBasePrice * MissionsManager::SpawnBulletLevel();
    Feedback::HapticPulse();
    Feedback::PlaySound(SoundType::click);
    // The free coins, settings and rate-us panels swap the bottom banner for a square one at the
    // top. Each way of closing them has to ask for the bottom banner again.
    Banner(BannerType::SqaureBanner, BannerPosition::TopCenter);
}

void GameManager::CloseFreeCoinPanel() {
    Feedback::SetShown(freeCoinPanel, false);
    Feedback::HapticPulse();
    Feedback::PlaySound(SoundType::click);
    Banner(BannerType::SimpleBanner, BannerPosition::BottomCenter);
}

void GameManager::OnClickGetFreeCoinsButton() {
    if (freeCoinsMultiplier) freeCoinsMultiplier->StopMultiplierAnimation();
    AskForVideo(VideoType::FreeCoins);
}

void GameManager::GiveFreeCoinsAfterRewardedAd() {
    // Without a multiplier the reward is 0, yet the panel still closes and the banner is still
    // restored.
    const int32_t reward = freeCoinsMultiplier ? freeCoinsMultiplier->GetRewardValue() : 0;
    // The coins fly from the panel's own position.
    const Vector3 from = freeCoinPanel ? freeCoinPanel->transform()->position() : Vector3::Zero();
    AddGold(reward, from, true);
    Banner(BannerType::SimpleBanner, BannerPosition::BottomCenter);
    // Closes directly instead of through CloseFreeCoinPanel, which would add a click sound and a
    // pulse to the payment.
    Feedback::SetShown(freeCoinPanel, false);
}

// ---------------------------------------------------------------- settings panel

void GameManager::OpenSettingsBtn() {
    Feedback::SetShown(settingsPanel, true);
    Feedback::HapticPulse();
    Feedback::PlaySound(SoundType::click);
    Banner(BannerType::SqaureBanner, BannerPosition::TopCenter);
}

void GameManager::CloseSettingsBtn() {
    Feedback::SetShown(settingsPanel, false);
    Feedback::HapticPulse();
    Feedback::PlaySound(SoundType::click);
    Banner(BannerType::SimpleBanner, BannerPosition::BottomCenter);
}

void GameManager::OnClickSoundOnBtn() {
    // The setting is stored first, because UpdateSettingsUI reads it back to choose which buttons
    // to show.
    SoundManager::SetIsSoundOn(true);
    if (SoundManager::instance) SoundManager::instance->PlayBackgroundMusic();
    UpdateSettingsUI();
}

void GameManager::OnClickSoundOffBtn() {
    SoundManager::SetIsSoundOn(false);
    if (SoundManager::instance) SoundManager::instance->PlayBackgroundMusic();
    UpdateSettingsUI();
}

void GameManager::OnClickHapticsOnBtn() {
    SoundManager::SetIsHapticsOn(true);
    // The pulse comes after haptics are switched on and lets the player feel the change; switching
    // them off gives none.
    Feedback::HapticPulse();
    UpdateSettingsUI();
}

void GameManager::OnClickHapticsOffBtn() {
    SoundManager::SetIsHapticsOn(false);
    UpdateSettingsUI();
}

// An off button is shown while its setting is on and hidden while it is off. The matching on
// buttons have no field in this class and are not touched here.
void GameManager::UpdateSettingsUI() {
    Feedback::SetShown(soundsOffBtn, SoundManager::IsSoundOn());
    Feedback::SetShown(hapticsOffBtn, SoundManager::IsHapticsOn());
}

// ---------------------------------------------------------------- rate-us panel

void GameManager::OpenRateUsPanel() {
    Feedback::SetShown(rateUsPanel, true);
    Banner(BannerType::SqaureBanner, BannerPosition::TopCenter);
}

// The index counts from 0 and includes the tapped star: with five stars, index 2 turns stars 0, 1
// and 2 gold and the last two grey. A negative index turns them all grey.
void GameManager::RateUsStars(int32_t index) {
    for (std::size_t i = 0; i < rateUsStars.size(); ++i)
        if (Image* star = rateUsStars[i].Get()) star->sprite = static_cast<int32_t>(i) <= index ? goldStar : greyStar;
}

void GameManager::OpenRateUsLinkBtn() {
    // The game counts as rated as soon as the link button is tapped, whatever the player then does
    // on the page. CloseRateUsBtn leaves the flag alone.
    GlobalValues::SetIsRated(true);
    Feedback::SetShown(rateUsPanel, false);
    Banner(BannerType::SimpleBanner, BannerPosition::BottomCenter);
    if (QuorvelMediation::GameLinks::Instance) QuorvelMediation::GameLinks::Instance->OpenLink_RateUs();
}

void GameManager::CloseRateUsBtn() {
    Feedback::SetShown(rateUsPanel, false);
    Feedback::HapticPulse();
    Feedback::PlaySound(SoundType::click);
    Banner(BannerType::SimpleBanner, BannerPosition::BottomCenter);
}

// ---------------------------------------------------------------- rewards of the merge phase

void GameManager::GiftBulletAfterRewardedAd() {
    if (bulletsGrid) bulletsGrid->AssignRewardedGift();
}

void GameManager::GiveBulletBtnReward() {
    // The bullet is made before the counter moves. If this step fills the spawn target,
    // SetSpawnBulletCounter raises the spawn level and restarts the count at 0, so in the other
    // order the gift would already be of the new level.
    SpawnBulletInEmptyGridCell(MissionsManager::SpawnBulletLevel(), true);
    // The counter moves on whether or not the board had room: the video was watched all the same.
    if (missionsManager) missionsManager->SetSpawnBulletCounter(missionsManager->SpawnBulletCounter() + 1);
}

// ---------------------------------------------------------------- inspection

void GameManager::InspectPanels(Inspector& in) {
    // The strings repeat the member names. A new panel reference needs its line here as well, or
    // the inspector will not know of it.
    in.Field("continuePanel", continuePanel);
    in.Field("levelCompletePanel", levelCompletePanel);
    in.Field("cashEarnedText", cashEarnedText);
    in.Field("giftsEarnedText", giftsEarnedText);
    in.Field("levelRewardMultiplier", levelRewardMultiplier);
    in.Field("rewardMultiplier", rewardMultiplier);
    in.Field("freeCoinPanel", freeCoinPanel);
    in.Field("freeCoinsMultiplier", freeCoinsMultiplier);
    in.Field("gunUpgradePanel", gunUpgradePanel);
    in.Field("gunToUpgrade", gunToUpgrade);
    in.Field("gunFeature1", gunFeature1);
    in.Field("gunFeature2", gunFeature2);
    in.Field("bulletUnlockPanel", bulletUnlockPanel);
    in.Field("bulletToUnlock", bulletToUnlock);
    in.Field("bulletReward", bulletReward);
    in.Field("unlockBulletLevel", unlockBulletLevel);
    in.Field("rewardBulletLevel", rewardBulletLevel);
    in.Field("settingsPanel", settingsPanel);
    in.Field("soundsOffBtn", soundsOffBtn);
    in.Field("hapticsOffBtn", hapticsOffBtn);
    in.Field("rateUsPanel", rateUsPanel);
    in.Field("rateUsStars", rateUsStars);
    in.Field("goldStar", goldStar);
    in.Field("greyStar", greyStar);
    in.Field("cashcollected", cashcollected);
    in.Field("noThanksLevelCompleteBtn", noThanksLevelCompleteBtn);
    in.Field("levelRewardPaid", levelRewardPaid);

    // Lists the panel methods by name so that they can be called from outside the class's code; a
    // new button handler or reward method belongs in this list too.
    in.Operation("OpenContinuePanel", [this] { OpenContinuePanel(); });
    in.Operation("OnClickContinueLevelButton", [this] { OnClickContinueLevelButton(); });
    in.Operation("ContinueLevelAfterRewardedAd", [this] { ContinueLevelAfterRewardedAd(); });
    in.Operation("NoThanksContinuePanelBtn", [this] { NoThanksContinuePanelBtn(); });
    in.Operation("OpenLevelCompletePanel", [this] { OpenLevelCompletePanel(); });
    in.Operation("OnClickMultiplyLevelRewardBtn", [this] { OnClickMultiplyLevelRewardBtn(); });
    in.Operation("MultiplyCoinAfterRewardedAd", [this] { MultiplyCoinAfterRewardedAd(); });
    in.Operation("NoThanksLevelCompletePanelBtn", [this] { NoThanksLevelCompletePanelBtn(); });
    in.Operation("OpenGunUpgradePanel", [this] { OpenGunUpgradePanel(); });
    in.Operation("OnClickGunUpgradeClaimBtn", [this] { OnClickGunUpgradeClaimBtn(); });
    in.Operation("UpgradeGunAfterRewardedAd", [this] { UpgradeGunAfterRewardedAd(); });
    in.Operation("NoThanksUpgradeGunPanelBtn", [this] { NoThanksUpgradeGunPanelBtn(); });
    in.Operation("OpenBulletUnlockPanel", [this] { OpenBulletUnlockPanel(); });
    in.Operation("OnClickBulletUnlockClaimBtn", [this] { OnClickBulletUnlockClaimBtn(); });
    in.Operation("UnlockBulletAfterRewardedAd", [this] { UnlockBulletAfterRewardedAd(); });
    in.Operation("NoThanksUnlockBulletPanelBtn", [this] { NoThanksUnlockBulletPanelBtn(); });
    in.Operation("OpenFreeCoinPanel", [this] { OpenFreeCoinPanel(); });
    in.Operation("CloseFreeCoinPanel", [this] { CloseFreeCoinPanel(); });
    in.Operation("OnClickGetFreeCoinsButton", [this] { OnClickGetFreeCoinsButton(); });
    in.Operation("GiveFreeCoinsAfterRewardedAd", [this] { GiveFreeCoinsAfterRewardedAd(); });
    in.Operation("OpenSettingsBtn", [this] { OpenSettingsBtn(); });
    in.Operation("CloseSettingsBtn", [this] { CloseSettingsBtn(); });
    in.Operation("OnClickSoundOnBtn", [this] { OnClickSoundOnBtn(); });
    in.Operation("OnClickSoundOffBtn", [this] { OnClickSoundOffBtn(); });
    in.Operation("OnClickHapticsOnBtn", [this] { OnClickHapticsOnBtn(); });
    in.Operation("OnClickHapticsOffBtn", [this] { OnClickHapticsOffBtn(); });
    in.Operation("UpdateSettingsUI", [this] { UpdateSettingsUI(); });
    in.Operation("OpenRateUsPanel", [this] { OpenRateUsPanel(); });
    // The only panel operation with an argument: the zero-based index of the tapped star.
    in.Operation("RateUsStars", [this](int index) { RateUsStars(index); });
    in.Operation("OpenRateUsLinkBtn", [this] { OpenRateUsLinkBtn(); });
    in.Operation("CloseRateUsBtn", [this] { CloseRateUsBtn(); });
    in.Operation("GiftBulletAfterRewardedAd", [this] { GiftBulletAfterRewardedAd(); });
    in.Operation("GiveBulletBtnReward", [this] { GiveBulletBtnReward(); });
}

}  // namespace Tesslin
