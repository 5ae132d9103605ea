#pragma once
// Both ad networks' simulators and the phone's screen on a running clock: a runtime without scenes
// whose real time the test moves on, each step ending at a frame point (the SDKs' timers and
// workers, then the main thread's queue), as the frames of the app would.

#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "SimFixture.h"
#include "platform/engine/MainThread.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneManager.h"
#include "platform/sim/AdViewerSim.h"
#include "platform/sim/DirectAdsSim.h"
#include "platform/sim/MediationAdsSim.h"

namespace SimTest {

class AdsSimFixture : public SimFixture {
protected:
    void SetUp() override {
        SimFixture::SetUp();
        runtime = std::make_unique<Engine::Runtime>(scenes_);
        mainThread = std::this_thread::get_id();
        viewer = std::make_unique<Sim::AdViewerSim>();
        direct = std::make_unique<Sim::DirectAdsSim>(*viewer, 7);
        mediation = std::make_unique<Sim::MediationAdsSim>(
            *viewer, 7, [this](const Sdk::MediationAdInfo& ad) { impressions.push_back(ad); });
        mediation->SetSdkKey("test-key");
    }
    void TearDown() override {
        mediation.reset();
        direct.reset();
        viewer.reset();
        runtime.reset();
        SimFixture::TearDown();
    }

    double Now() const { return runtime->clock.realtime; }
    // Moves real time on by `seconds` in steps of a frame, with a frame point after each.
    void Advance(double seconds, double step = 1.0 / 60.0) {
        double end = Now() + seconds;
        while (Now() + 1e-9 < end) {
            runtime->AdvanceRealtime(std::min(step, end - Now()));
            Engine::MainThread::FramePoint(Now());
        }
    }
    // Moves on straight to `seconds` from now, with one frame point there.
    void Jump(double seconds) {
        runtime->AdvanceRealtime(seconds);
        Engine::MainThread::FramePoint(Now());
    }
    bool OnMain() const { return std::this_thread::get_id() == mainThread; }

    std::unique_ptr<Engine::Runtime> runtime;
    std::thread::id mainThread;
    std::unique_ptr<Sim::AdViewerSim> viewer;
    std::unique_ptr<Sim::DirectAdsSim> direct;
    std::unique_ptr<Sim::MediationAdsSim> mediation;
    std::vector<Sdk::MediationAdInfo> impressions;

private:
    Engine::SceneRegistry scenes_;
};

}  // namespace SimTest
