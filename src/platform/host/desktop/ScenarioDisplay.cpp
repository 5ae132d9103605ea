#include "platform/host/desktop/ScenarioDisplay.h"

#include <ostream>
#include <stdexcept>

#include "platform/android/AndroidBridge.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Services.h"
#include "platform/engine/audio/AudioSystem.h"
#include "platform/sim/AdViewerSim.h"
#include "platform/sim/ConsentKitSim.h"
#include "platform/sim/SimulatedAndroid.h"

namespace Engine::Desktop {

ScenarioDisplay::ScenarioDisplay(int width, int height, const std::string& title, std::ostream& err)
    : window_(width, height, title) {
    window_.renderer().SetOverlay([this](OverlayPainter& painter, int w, int h) { overlays_.Draw(painter, w, h); });
    try {
        sound_ = std::make_unique<ClockedAudioDevice>();
    } catch (const std::exception& e) {
        err << "tesslin: drawing without sound (" << e.what() << ")\n";
    }
}

ScenarioDisplay::~ScenarioDisplay() = default;

void ScenarioDisplay::Attach(Runtime& runtime) {
    window_.Attach(runtime);
    runtime_ = &runtime;
    ads_ = nullptr;  // until the launch's phone screen is given
    overlays_.Watch(dynamic_cast<Sim::SimulatedAndroid*>(&Android::Current()),
                    dynamic_cast<Sim::ConsentKitSim*>(Services::Current().consentKit));
    if (!sound_) return;
    // A relaunch is a new process on a phone: the last one's sounds end with it.
    sound_->Restart();
    runtime.System<AudioSystem>().SetDevice(sound_.get());
}

void ScenarioDisplay::ShowAds(Sim::AdViewerSim& viewer) {
    ads_ = &viewer;
    overlays_.Watch(dynamic_cast<Sim::SimulatedAndroid*>(&Android::Current()),
                    dynamic_cast<Sim::ConsentKitSim*>(Services::Current().consentKit), ads_);
}

void ScenarioDisplay::Present() {
    // Under a full-screen ad no frame of the game runs: the screen is drawn here, the ad over the
    // game's last picture (and the game's alone once the ad has gone, until its next frame).
    if (runtime_ && window_.renderer().framesDrawn() == presented_) window_.renderer().Draw(*runtime_);
    presented_ = window_.renderer().framesDrawn();
    window_.Present();
    if (!runtime_) return;
    // What the device shows from now on is drawn from the next frame (the script presses its
    // dialog's buttons itself).
    overlays_.Update(runtime_->clock.realtime);
    if (sound_) sound_->Advance(runtime_->clock.unscaledTime);
}

bool ScenarioDisplay::Screenshot(const std::filesystem::path& file, std::string& error) {
    return window_.Screenshot(file, error);
}

}  // namespace Engine::Desktop
