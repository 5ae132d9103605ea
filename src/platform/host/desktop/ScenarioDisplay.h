#pragma once
// What a scenario played with --window draws into and plays through: the window (its frames, its
// screenshots, the simulated device's toasts and dialog over them) and, where there is a sound
// device, the run's sound on the simulated clock (each clip at the sample of the time it was played
// at, the run paced to the sound as it plays).

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>

#include "platform/host/Display.h"
#include "platform/host/desktop/Overlays.h"
#include "platform/host/desktop/SdlAudio.h"
#include "platform/host/desktop/Window.h"

namespace Engine::Desktop {

class ScenarioDisplay : public Host::Display {
public:
    // Throws std::runtime_error when no window can be made; without a sound device the run is
    // drawn silently, after a line on `err` saying so.
    ScenarioDisplay(int width, int height, const std::string& title, std::ostream& err);
    ~ScenarioDisplay() override;

    void Attach(Runtime& runtime) override;
    void ShowAds(Sim::AdViewerSim& viewer) override;
    void Present() override;
    bool Screenshot(const std::filesystem::path& file, std::string& error) override;

    bool hasSound() const { return sound_ != nullptr; }
    Window& window() { return window_; }

private:
    Window window_;
    std::unique_ptr<ClockedAudioDevice> sound_;
    Overlays overlays_;
    Runtime* runtime_ = nullptr;       // the launch drawn now
    Sim::AdViewerSim* ads_ = nullptr;  // its phone's screen
    uint64_t presented_ = 0;           // the renderer's frames drawn at the last Present
};

}  // namespace Engine::Desktop
