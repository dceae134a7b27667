#pragma once
// The diamonds of a rewarded ad, offered in the Game scene and in the shop. The reward comes up to
// a second after the ad closes, so a tap may have loaded another scene by then: the diamonds go to
// the saved record whatever scene is loaded, and that scene's counter, which follows the record,
// rolls up to the new count.
namespace RewardedDiamonds {

// The outcome callback for AdsManager::ShowRewardedAd: the amount for an earned reward, else nothing.
void OnRewardedAdComplete(bool userEarnedReward);

}  // namespace RewardedDiamonds
