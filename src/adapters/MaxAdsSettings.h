#pragma once
// The mediation network's account key and ad unit ids as configured for this app: the one place
// they are written. A new MaxAds starts with them and the editor may override them. They identify
// the app's account, so nothing logs them.

namespace QuorvelMediation::MaxAdsSettings {

// 86 characters of letters, digits, '_' and '-'.
inline constexpr const char* SdkKey =
    "oY-JdOvaaAkDNMADr3Pqq6erOfFuPXjAozl2exQ92kxIC_B1Uta1HiP8-ROHIOrcLjUzyLOojx9byj9HiYqSeG";
// 16 lower-case hexadecimal digits each.
inline constexpr const char* InterstitialAdUnitId = "fbd8cac63e9fdefa";
inline constexpr const char* RewardedAdUnitId = "542c6d23a479d63f";
inline constexpr const char* BannerAdUnitId = "f16c5db263f70d90";
// The two optional formats have no unit of their own yet: these texts keep them from loading until
// the editor supplies real ids.
inline constexpr const char* RewardedInterstitialAdUnitId = "ENTER_REWARD_INTER_AD_UNIT_ID_HERE";
inline constexpr const char* MRecAdUnitId = "ENTER_MREC_AD_UNIT_ID_HERE";

}  // namespace QuorvelMediation::MaxAdsSettings
