/*
 * Checks how the input kit turns one finger into a steering axis and a fire button, and that it
 * does so only while a control panel is active and enabled. The fixture builds a hidden panel and
 * a probe that polls the kit in its update. Each call of Frame feeds the finger, runs one frame
 * and returns what the probe read, so a test is a sequence of frames with their expected readings.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/input/ControlPanel.h"
#include "platform/engine/input/InputKit.h"
#include "support/RuntimeFixture.h"

namespace EngineTest {
namespace {

// What a script sees in its Update: "axis down held up".
struct Reading {
    float axis;
    bool down, held, up;
    // Compares exactly, floats included, so the moves are chosen to give axis values without
    // rounding.
    bool operator==(const Reading&) const = default;
};
// Used by gtest to print a reading that differs; flags appear as digits, as in {1.5 010} for a
// held finger.
std::ostream& operator<<(std::ostream& out, const Reading& r) {
    return out << "{" << r.axis << " " << r.down << r.held << r.up << "}";
}

class InputKitTest : public RuntimeTest {
protected:
    void SetUp() override {
        RuntimeTest::SetUp();
        build = [this] {
            panel = GameObject::Create("Steering Panel");
            panel->AddComponent<ControlPanel>();
            panel->SetActive(false);
            reader = GameObject::Create("InputManager")->AddComponent<Probe>();
            reader->onUpdate = [this](Probe&) {
                readings.push_back({InputKit::GetAxis(InputKit::kMouseX), InputKit::GetButtonDown(InputKit::kFire),
                                    InputKit::GetButton(InputKit::kFire), InputKit::GetButtonUp(InputKit::kFire)});
            };
        };
        Launch();
        // Drops whatever the probe read during the launch.
        readings.clear();
    }
    // One frame with the finger doing something first, as the host would feed it.
    Reading Frame(const std::function<void(PointerState&)>& finger = {}) {
        // The pointer changes before the frame runs, so the same frame already sees it.
        if (finger) finger(runtime->pointer);
        runtime->Frame(kFrame);
        return readings.back();
    }

    // Taken from the system itself, so the expected axis values hold if the scale changes.
    static constexpr float kPx = InputKitSystem::kPixelsPerAxisUnit;
    GameObject* panel = nullptr;
    Probe* reader = nullptr;
    std::vector<Reading> readings;
};

TEST_F(InputKitTest, ReadsNothingWhileItsPanelIsHidden) {
    const Reading nothing{0.f, false, false, false};
    EXPECT_EQ(Frame([](PointerState& p) { p.Press({500.f, 800.f}); }), nothing);
    EXPECT_EQ(Frame([](PointerState& p) { p.MoveTo({560.f, 800.f}); }), nothing);
    EXPECT_EQ(Frame([](PointerState& p) { p.Release(); }), nothing);
}

TEST_F(InputKitTest, FireGoesDownIsHeldAndGoesUpWithTheFingerAndTheAxisFollowsItsSidewaysMoves) {
    panel->SetActive(true);
    EXPECT_EQ(Frame([](PointerState& p) { p.Press({500.f, 800.f}); }), (Reading{0.f, true, true, false}));
    EXPECT_EQ(Frame(), (Reading{0.f, false, true, false}));
    EXPECT_EQ(Frame([](PointerState& p) {
                  // The 100 px upwards must not count; only the 1.5 units sideways reach the axis.
                  p.MoveTo({500.f + 1.5f * kPx, 900.f});
              }),
              (Reading{1.5f, false, true, false}));
    EXPECT_EQ(Frame(), (Reading{0.f, false, true, false}));  // still: the axis falls back to 0
    EXPECT_EQ(Frame([](PointerState& p) { p.MoveTo({500.f, 900.f}); }), (Reading{-1.5f, false, true, false}));
    // Move and release fall in one frame: the last move still counts, while the button is already
    // up and no longer held.
    EXPECT_EQ(Frame([](PointerState& p) {
                  p.MoveTo({500.f - kPx, 900.f});
                  p.Release();
              }),
              (Reading{-1.f, false, false, true}));
    EXPECT_EQ(Frame(), (Reading{0.f, false, false, false}));
}

TEST_F(InputKitTest, APanelActsFromTheFrameAfterItIsShownAndStopsWhenHidden) {
    bool showDuringUpdate = false;
    // A copy of the original callback, captured by value, since the wrapper replaces it and must
    // still record the readings.
    auto read = reader->onUpdate;
    reader->onUpdate = [&, read](Probe& p) {
        read(p);
        if (showDuringUpdate) panel->SetActive(true);
        showDuringUpdate = false;
    };
    runtime->pointer.Press({100.f, 100.f});
    showDuringUpdate = true;
    EXPECT_EQ(Frame(), (Reading{0.f, false, false, false}));  // input was read before the panel showed
    EXPECT_EQ(Frame(), (Reading{0.f, false, true, false}));   // held; the press itself was never seen
    panel->SetActive(false);
    EXPECT_EQ(Frame([](PointerState& p) { p.Release(); }), (Reading{0.f, false, false, false}));
    panel->SetActive(true);
    // An active object is not enough; a disabled panel component silences the kit as well.
    panel->GetComponent<ControlPanel>()->SetEnabled(false);
    EXPECT_EQ(Frame([](PointerState& p) { p.Press({100.f, 100.f}); }), (Reading{0.f, false, false, false}));
}

TEST_F(InputKitTest, AControlTheKitDoesNotHaveReadsZeroAndIsReportedOnce) {
    panel->SetActive(true);
    // With a finger down, the zeros below come from the unknown names and not from missing input.
    Frame([](PointerState& p) { p.Press({0.f, 0.f}); });
    EXPECT_EQ(InputKit::GetAxis("Mouse Y"), 0.f);
    EXPECT_FALSE(InputKit::GetButton("Jump"));
    // Asked a second time on purpose: the result stays 0 and no further report may appear.
    EXPECT_EQ(InputKit::GetAxis("Mouse Y"), 0.f);
    int reports = 0;
    for (const auto& line : log.Lines())
        if (line.text.find("'Mouse Y' is not set up") != std::string::npos) ++reports;
    EXPECT_EQ(reports, 1);
    EXPECT_TRUE(log.Contains("Button 'Jump'"));
}

}  // namespace
}  // namespace EngineTest
