/*
 * Turns an earned reward's video type into one call on the registered GameManager, or into no call
 * at all.
 */
#include "mediation/RewardDispatch.h"

#include "game/GameManager.h"

namespace QuorvelMediation {

void DispatchRewardToGame(VideoType type) {
    // A reward may arrive after its scene is gone (a reload while the video was up): nobody to pay.
    Tesslin::GameManager* game = Tesslin::GameManager::instance.Get();
    // Returning here drops the reward: nothing is queued for a GameManager that registers later.
    if (!game) return;
    switch (type) {
        case VideoType::FreeCoins:
            game->GiveFreeCoinsAfterRewardedAd();
            break;
        case VideoType::ContinueLevel:
            game->ContinueLevelAfterRewardedAd();
            break;
        case VideoType::GunPanelReward:
            game->UpgradeGunAfterRewardedAd();
            break;
        case VideoType::BulletPanelReward:
            game->UnlockBulletAfterRewardedAd();
            break;
        case VideoType::BulletGiftReward:
            game->GiftBulletAfterRewardedAd();
            break;
        case VideoType::RewardMultiplier:
            game->MultiplyCoinAfterRewardedAd();
            break;
        case VideoType::BulletBtnReward:
            game->GiveBulletBtnReward();
            break;
        // These two are listed beside default to show that paying nothing is their intended
        // result; a value outside the enum ends here too.
        case VideoType::GiveCoins:
        case VideoType::DoubleCashOnWin:
        default:
            break;
    }
}

}  // namespace QuorvelMediation
