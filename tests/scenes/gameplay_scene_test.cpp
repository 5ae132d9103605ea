#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/engine/AppStatics.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/audio/AudioSystem.h"
#include "platform/engine/ui/RectTransform.h"
#include "presentation/RewardMultiplier.h"
#include "presentation/SoundManager.h"
#include "scenes/GameScenes.h"
#include "support/GameplaySceneFixture.h"

namespace {

using namespace Engine;

class GameplaySceneTest : public GameTest::GameplaySceneFixture {
protected:
    void SetUp() override {
        GameplaySceneFixture::SetUp();
        Launch();
    }
};

// The bar's zones are the scene's own choice; what must hold is that the factor is the one of the
// zone under the needle: the same at the same place whichever way the needle goes, nowhere 0, the
// middle paying most and the ends least, and the needle sweeping the whole bar.
TEST_F(GameplaySceneTest, MultiplierBarPaysTheZoneUnderTheNeedle) {
    GameObject* panel = GameObject::Find("PanelsCanvas/LevelCompletePanel");
    ASSERT_NE(panel, nullptr);
    panel->SetActive(true);
    auto* bar = runtime->FindObjectOfType<RewardMultiplier>();
    ASSERT_NE(bar, nullptr);
    bar->SetBaseRewardValue(10);
    Transform* needle = bar->transform()->Find("Needle");
    ASSERT_NE(needle, nullptr);

    struct Sample {
        float x;
        int factor;
    };
    std::vector<Sample> outward, back;
    float last = needle->localPosition.x;
    for (int frame = 0; frame < 300; ++frame) {
        runtime->Frame(1.f / 60.f);
        const float x = needle->localPosition.x;
        ASSERT_GT(bar->multiplier, 0) << "at x " << x;
        if (x > last) outward.push_back({x, bar->multiplier});
        if (x < last) back.push_back({x, bar->multiplier});
        last = x;
    }
    ASSERT_GT(outward.size(), 20u);
    ASSERT_GT(back.size(), 20u);

    // The needle covers the bar from end to end.
    const float halfWidth = bar->GetComponent<RectTransform>()->size().x / 2.f;
    float lowest = halfWidth, highest = -halfWidth;
    for (const auto* sweep : {&outward, &back})
        for (const Sample& s : *sweep) {
            lowest = std::min(lowest, s.x);
            highest = std::max(highest, s.x);
        }
    EXPECT_LT(lowest, -halfWidth + 10.f);
    EXPECT_GT(highest, halfWidth - 10.f);

    // Where the factor changes on the way out, and what it is between those places.
    std::sort(outward.begin(), outward.end(), [](const Sample& a, const Sample& b) { return a.x < b.x; });
    std::vector<float> borders;
    for (std::size_t i = 1; i < outward.size(); ++i)
        if (outward[i].factor != outward[i - 1].factor) borders.push_back((outward[i].x + outward[i - 1].x) / 2.f);
    ASSERT_GE(borders.size(), 2u) << "a bar that pays one factor everywhere multiplies nothing";
    auto outwardFactorAt = [&](float x) {
        auto it = std::lower_bound(outward.begin(), outward.end(), x, [](const Sample& s, float v) { return s.x < v; });
        return it == outward.end() ? outward.back().factor : it->factor;
    };
    // Coming back, the needle pays what it paid at the same place going out (a frame's travel from a
    // border either factor is fair).
    int compared = 0;
    for (const Sample& s : back) {
        bool nearBorder = false;
        for (float border : borders)
            nearBorder |= std::fabs(s.x - border) < 9.f;
        if (nearBorder) continue;
        ++compared;
        EXPECT_EQ(s.factor, outwardFactorAt(s.x)) << "at x " << s.x << " on the way back";
    }
    EXPECT_GT(compared, 20);

    int most = 0, least = 1 << 30;
    for (const Sample& s : outward) {
        most = std::max(most, s.factor);
        least = std::min(least, s.factor);
    }
    EXPECT_EQ(outwardFactorAt(0.f), most) << "the middle pays most";
    EXPECT_EQ(outwardFactorAt(-halfWidth + 1.f), least) << "the ends pay least";
    EXPECT_EQ(outwardFactorAt(halfWidth - 1.f), least) << "the ends pay least";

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
