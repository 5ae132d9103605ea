#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/AppStatics.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/audio/AudioSystem.h"
#include "presentation/RewardMultiplier.h"
#include "presentation/SoundManager.h"
#include "scenes/GameScenes.h"

namespace {

using namespace Engine;

class GameplaySceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        Tesslin::Scenes::Register(scenes);
        AppStatics::ResetAll();
        PlayerPrefs::SetStore(&prefs);
        prefs.SetInt("TutorialDone", 1);
        runtime = std::make_unique<Runtime>(scenes);
        runtime->BuildDirectLaunchPrelude();
        runtime->LoadScene(1);
        runtime->Frame(1.f / 60.f);
    }
    void TearDown() override {
        runtime.reset();
        PlayerPrefs::SetStore(nullptr);
        AppStatics::ResetAll();
    }
    MemoryLogSink log;
    ScopedLogSink logScope{log};
    SceneRegistry scenes;
    MemoryPrefsStore prefs;
    std::unique_ptr<Runtime> runtime;
};

// The zone under the needle, by its local x on the bar.
int FactorAt(float x) {
    if (x < -150.f) return 2;
    if (x < -50.f) return 3;
    if (x < 50.f) return 5;
    if (x < 150.f) return 3;
    return 2;
}

TEST_F(GameplaySceneTest, MultiplierBarPaysTheZoneUnderTheNeedle) {
    GameObject* panel = GameObject::Find("PanelsCanvas/LevelCompletePanel");
    ASSERT_NE(panel, nullptr);
    panel->SetActive(true);
    auto* bar = runtime->FindObjectOfType<RewardMultiplier>();
    ASSERT_NE(bar, nullptr);
    bar->SetBaseRewardValue(10);
    Transform* needle = bar->transform()->Find("Needle");
    ASSERT_NE(needle, nullptr);
    int mismatches = 0, frames = 0;
    for (; frames < 300; ++frames) {
        runtime->Frame(1.f / 60.f);
        float x = needle->localPosition.x;
        // Right on a border either factor is fair.
        bool border = false;
        for (float edge : {-150.f, -50.f, 50.f, 150.f})
            border |= std::fabs(x - edge) < 9.f;
        if (!border && bar->multiplier != FactorAt(x)) ++mismatches;
    }
    EXPECT_EQ(mismatches, 0);
    EXPECT_EQ(bar->GetRewardValue(), bar->multiplier * 10);
    bar->StopMultiplierAnimation();
    int stopped = bar->multiplier;
    float at = needle->localPosition.x;
    for (int i = 0; i < 60; ++i)
        runtime->Frame(1.f / 60.f);
    EXPECT_EQ(bar->multiplier, stopped);
    EXPECT_FLOAT_EQ(needle->localPosition.x, at);
}

TEST_F(GameplaySceneTest, SceneHasItsSoundsAndNoErrors) {
    ASSERT_TRUE(Tesslin::SoundManager::instance);
    for (const EnumName& sound : EnumNames(Tesslin::SoundType{}))
        EXPECT_TRUE(Tesslin::SoundManager::instance->GetAudioClip(static_cast<Tesslin::SoundType>(sound.value)))
            << sound.name;
    for (int i = 0; i < 180; ++i)
        runtime->Frame(1.f / 60.f);
    for (const auto& line : log.Lines())
        EXPECT_NE(line.level, LogLevel::Error) << line.text;
}

TEST_F(GameplaySceneTest, ReloadKeepsTheSoundManagerAndItsMusic) {
    Ref<Tesslin::SoundManager> first = Tesslin::SoundManager::instance;
    ASSERT_TRUE(first);
    for (int i = 0; i < 60; ++i)
        runtime->Frame(1.f / 60.f);
    ASSERT_TRUE(first->bgm->isPlaying());
    float playedFor = first->bgm->time();
    SceneManager::LoadScene(1);
    for (int i = 0; i < 3; ++i)
        runtime->Frame(1.f / 60.f);
    // The reload's own copy destroyed itself; the music went on without a restart.
    EXPECT_EQ(Tesslin::SoundManager::instance.Get(), first.Get());
    EXPECT_EQ(runtime->FindObjectsOfType<Tesslin::SoundManager>().size(), 1u);
    EXPECT_TRUE(first->bgm->isPlaying());
    EXPECT_GT(first->bgm->time(), playedFor);
    EXPECT_EQ(runtime->System<AudioSystem>().PlayCount("bg"), 1);
}

}  // namespace
