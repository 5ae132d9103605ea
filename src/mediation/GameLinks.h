#pragma once
// The store and policy addresses, opened in the browser through the platform.

#include <string>

#include "platform/engine/MonoBehaviour.h"

namespace QuorvelMediation {

class GameLinks : public Engine::MonoBehaviour {
public:
    static inline Engine::Ref<GameLinks> Instance;

    std::string RateUs, MoreGames, PrivacyPolicy;  // editor

    void OpenLink_RateUs();
    void OpenLink_MoreGames();
    void OpenLink_PrivacyPolicy();

    void Inspect(Engine::Inspector& in) override;

protected:
    void Awake() override;
};

}  // namespace QuorvelMediation
