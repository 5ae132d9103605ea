#pragma once
// The real gameplay scene, launched directly past the tutorial, on an in-memory preferences store.
// A test may put saved values into `prefs` before calling Launch().

#include <gtest/gtest.h>

#include <memory>

#include "game/GameManager.h"
#include "platform/engine/AppStatics.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneManager.h"
#include "scenes/GameScenes.h"
#include "scenes/GridTemplates.h"

namespace GameTest {

class GameplaySceneFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Tesslin::Scenes::Register(scenes);
        Engine::AppStatics::ResetAll();
        Engine::PlayerPrefs::SetStore(&prefs);
        prefs.SetInt("TutorialDone", 1);
    }
    void TearDown() override {
        runtime.reset();
        Engine::PlayerPrefs::SetStore(nullptr);
        Engine::AppStatics::ResetAll();
        Tesslin::Scenes::RegisterBulletTemplates();  // undoes a test's replaced template
    }
    // Builds the scene and runs its first frame.
    void Launch() {
        runtime = std::make_unique<Engine::Runtime>(scenes);
        runtime->BuildDirectLaunchPrelude();
        runtime->LoadScene(1);
        runtime->Frame(1.f / 60.f);
        game = Tesslin::GameManager::instance.Get();
        ASSERT_NE(game, nullptr);
    }

    Engine::MemoryLogSink log;
    Engine::ScopedLogSink logScope{log};
    Engine::SceneRegistry scenes;
    Engine::MemoryPrefsStore prefs;
    std::unique_ptr<Engine::Runtime> runtime;
    Tesslin::GameManager* game = nullptr;
};

}  // namespace GameTest
