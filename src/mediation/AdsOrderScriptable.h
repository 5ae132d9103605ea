#pragma once
// The configuration asset with the order in which the ad formats are first loaded: each entry is
// the name of one load request ("MaxBanner", "AdmobIntersitial", …). Set in the editor; the loader
// walks it once both ad networks have started.

#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/ScriptableObject.h"

namespace QuorvelMediation {

class AdsOrderScriptable : public Engine::ScriptableObject {
public:
    std::vector<std::string> AdsCallingOrder;

    // The eight load requests an entry may name.
    static constexpr std::string_view kRequests[] = {"MaxBanner",         "AdmobBanner",       "MaxSqaureBanner",
                                                     "AdmobSqaureBanner", "AdmobIntersitial",  "MaxIntersitial",
                                                     "MaxRewardedVideo",  "AdmobRewardedVideo"};
    static bool IsRequestName(std::string_view name);

    void Inspect(Engine::Inspector& in) override;
};

}  // namespace QuorvelMediation
