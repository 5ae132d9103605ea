#pragma once
// The loading screen while the plug-ins start: a progress bar that creeps while start-up is in
// progress and runs to full once it is complete, and status texts that change every few seconds,
// turning apologetic once start-up is late.

#include <string>
#include <vector>

#include "platform/engine/MonoBehaviour.h"
#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Text.h"

namespace QuorvelMediation {

class LoadingScript : public Engine::MonoBehaviour {
public:
    Engine::Ref<Engine::Text> LoadingText;        // optional
    Engine::Ref<Engine::Image> LoadingFillImage;  // optional
    bool IsUsingLoading = false;                  // also changes start-up timing
    std::vector<std::string> normalloadinginfo = {"Getting Things Ready...", "Gathering Configurations...",
                                                  "Generating World...",     "Almost There...",
                                                  "Finishing It Up...",      "Going Through..."};
    std::vector<std::string> lateloadinginfo = {"Taking More Time Than Usual...", "Sorry For The Delay...",
                                                "Hang On...", "Almost There... We Swear!...",
                                                "Thank You For Your Patience..."};
    float LateThershold = 20.f;
    float Timer = 0.f;
    float ChangeTextTimer = 5.f;
    float TempChangeTextTimer = 0.f;
    int normalloadingtextIndex = -1;
    int lateloadingtextIndex = -1;

    void Inspect(Engine::Inspector& in) override;

protected:
    void Start() override;
    void Update() override;

private:
    static const std::string& NextOf(const std::vector<std::string>& texts, int& index);
};

}  // namespace QuorvelMediation
