#pragma once
// What the game core asks of the ad layer, made only while the layer is there (a gameplay scene
// tried on its own has none): banners with the panels, and rewarded videos named after their type.

#include "mediation/AdTypes.h"
#include "mediation/CustomAdsScript.h"

namespace Tesslin {

inline void Banner(QuorvelMediation::BannerType type, QuorvelMediation::BannerPosition position) {
    using QuorvelMediation::CustomAdsScript;
    if (CustomAdsScript::Instance) CustomAdsScript::Instance->ShowBanner(type, position, true);
}

// Every claim button asks for its video with the type's own name as the event text.
inline void AskForVideo(QuorvelMediation::VideoType type) {
    using QuorvelMediation::CustomAdsScript;
    if (CustomAdsScript::Instance) CustomAdsScript::Instance->ShowRewardedVideo(type, QuorvelMediation::NameOf(type));
}

}  // namespace Tesslin
