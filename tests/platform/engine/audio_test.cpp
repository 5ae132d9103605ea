/*
 * Runs audio sources through simulated frames and checks how long they stay playing, what is
 * recorded of their starts, and how copying and enabling affect them. The fixture launches the
 * runtime before it creates any object, then puts a source under a manager object. Tests set that
 * source's clip and settings, call Play and move the clock in fixed steps. Results are read from
 * two sides: the source's own playing state and time, and the recent plays and counts held by the
 * runtime's audio system.
 */
#include <gtest/gtest.h>

#include "platform/engine/audio/AudioClip.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/audio/AudioSystem.h"
#include "support/RuntimeFixture.h"

namespace EngineTest {
namespace {

class AudioTest : public RuntimeTest {
protected:
    // An eighth of a second is exact in binary, so summed frames reach 0.25, 0.5 and 1 without
    // rounding and a clip ends on the expected frame.
    static constexpr float kStep = 0.125f;

    void SetUp() override {
        RuntimeTest::SetUp();
        Launch();
        manager = GameObject::Create("SoundManager");
        source = GameObject::Create("gameplay", manager->transform())->AddComponent<AudioSource>();
        // Only explicit Play calls should start this source. The flag is on by default: the last
        // test never sets it, and there activation starts the music.
        source->playOnAwake = false;
    }
    void Steps(int n) { Frames(n, kStep); }
    const AudioSystem::RecentPlays& Played() { return runtime->System<AudioSystem>().played(); }

    GameObject* manager = nullptr;
    AudioSource* source = nullptr;
};

struct LengthCase {
    float length;
    float timeScale;
    int framesPlaying;  // frames of 0.125 s after Play in which it still plays
};

class AudioLengthTest : public AudioTest, public ::testing::WithParamInterface<LengthCase> {};

TEST_P(AudioLengthTest, PlaysForExactlyTheClipsLengthOfGameTime) {
    const LengthCase& c = GetParam();
    Time::SetTimeScale(c.timeScale);
    source->clip = AudioClip::Make("merge", c.length);
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    // Checks the source after framesPlaying - 1 steps at most, so the single step after the loop
    // must be the one that ends the clip. With a count of 1 the body does not run.
    for (int frame = 1; frame < c.framesPlaying; ++frame) {
        Steps(1);
        ASSERT_TRUE(source->isPlaying()) << "frame " << frame;
    }
    Steps(1);
    EXPECT_FALSE(source->isPlaying());
    Time::SetTimeScale(1.f);
}

// The count is the length divided by 0.125 × timeScale, rounded up. A 1 s clip at half speed needs
// 1 / 0.0625 = 16 frames; 0.3 s is still playing after two frames (0.25 s) and over after the
// third (0.375 s).
INSTANTIATE_TEST_SUITE_P(Clips, AudioLengthTest,
                         ::testing::Values(LengthCase{1.f, 1.f, 8}, LengthCase{0.5f, 1.f, 4}, LengthCase{1.f, 0.5f, 16},
                                           LengthCase{0.25f, 2.f, 1}, LengthCase{0.3f, 1.f, 3}));

TEST_F(AudioTest, LoopsPlayUntilStoppedAndPlayRestartsFromTheBeginning) {
    source->clip = AudioClip::Make("bg", 0.5f);
    source->loop = true;
    source->Play();
    Steps(10);
    EXPECT_TRUE(source->isPlaying());
    // Ten steps are 1.25 s: two whole passes of 0.5 s and 0.25 s into the third.
    EXPECT_FLOAT_EQ(source->time(), 0.25f);
    source->Play();
    EXPECT_FLOAT_EQ(source->time(), 0.f);
    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    // The two Play calls are counted; the wraps of the loop are not.
    EXPECT_EQ(runtime->System<AudioSystem>().PlayCount("bg"), 2);
}

TEST_F(AudioTest, KeepsARecordOfEveryPlayWithItsTimeAndSource) {
    source->clip = AudioClip::Make("shoot", 0.4f);
    Steps(2);
    const double first = runtime->clock.time;
    source->Play();
    Steps(1);
    // Set between the two plays, so the record must hold the mute state as it was at each Play. A
    // muted play is still recorded.
    source->mute = true;
    source->clip = AudioClip::Make("booster", 0.4f);
    source->Play();
    source->clip = nullptr;
    source->Play();  // no clip: plays nothing, reports nothing
    ASSERT_EQ(Played().size(), 2u);
    EXPECT_EQ(Played()[0].clip, "shoot");
    EXPECT_EQ(Played()[0].source, "gameplay");
    EXPECT_DOUBLE_EQ(Played()[0].time, first);
    EXPECT_FALSE(Played()[0].muted);
    EXPECT_EQ(Played()[1].clip, "booster");
    EXPECT_DOUBLE_EQ(Played()[1].time, first + kStep);
    EXPECT_TRUE(Played()[1].muted);
}

TEST_F(AudioTest, TheRecordKeepsTheLatestPlaysWhileTheCountsKeepEveryOne) {
    const std::size_t plays = AudioSystem::kRecentPlays + 10;
    for (std::size_t i = 0; i < plays; ++i) {
        source->clip = AudioClip::Make(i % 2 ? "odd" : "even", 0.1f);
        // The volume serves as a serial number: it tells below which plays the record has kept and
        // in what order.
        source->volume = static_cast<float>(i);
        source->Play();
    }
    AudioSystem& audio = runtime->System<AudioSystem>();
    // Equal halves need an even number of plays, hence an even kRecentPlays. The last index is
    // then odd, which is why the newest entry is "odd".
    EXPECT_EQ(audio.PlayCount("even"), static_cast<int>(plays / 2));
    EXPECT_EQ(audio.PlayCount("odd"), static_cast<int>(plays / 2));
    EXPECT_EQ(audio.PlayCount("never"), 0);
    ASSERT_EQ(Played().size(), AudioSystem::kRecentPlays);
    for (std::size_t i = 0; i < Played().size(); ++i)  // oldest first: the first ten have gone
        ASSERT_EQ(Played()[i].volume, static_cast<float>(i + 10)) << i;
    EXPECT_EQ(Played().back().clip, "odd");
    audio.ClearRecord();
    EXPECT_TRUE(Played().empty());
    EXPECT_EQ(audio.PlayCount("odd"), 0);
}

TEST_F(AudioTest, ACopyOfTheSourcesObjectPlaysOverTheOriginalAndNeverTouchesIt) {
    source->clip = AudioClip::Make("merge", 1.f);
    source->volume = 0.4f;
    source->transform()->localPosition = {1.f, 2.f, 3.f};
    source->gameObject()->tag = "Sfx";
    source->Play();
    Steps(2);

    // Taken 0.25 s into the original's clip, while it is playing, so a copy that took over the
    // playing state would show it.
    AudioSource* copy = source->CloneObject(manager->transform());
    ASSERT_NE(copy, source);
    EXPECT_EQ(copy->gameObject()->name, "gameplay(Clone)");
    EXPECT_EQ(copy->gameObject()->tag, "Sfx");
    EXPECT_EQ(copy->transform()->parent(), manager->transform());
    EXPECT_EQ(copy->transform()->localPosition, Vector3(1.f, 2.f, 3.f));
    EXPECT_EQ(copy->volume, 0.4f);
    EXPECT_EQ(copy->clip, source->clip);
    EXPECT_FALSE(copy->isPlaying());  // settings are copied, not the playing

    copy->clip = AudioClip::Make("discard", 0.5f);
    copy->Play();
    Steps(4);
    EXPECT_FALSE(copy->isPlaying());
    EXPECT_TRUE(source->isPlaying());  // 0.75 s into its second
    EXPECT_EQ(source->clip->name, "merge");
}

TEST_F(AudioTest, ASourceThatPlaysOnAwakeStartsWhenEnabledAndAHiddenOneCannotPlay) {
    GameObject* holder = GameObject::Create("bgm");
    holder->SetActive(false);
    auto* music = holder->AddComponent<AudioSource>();
    music->clip = AudioClip::Make("bg", 30.f);
    music->Play();
    EXPECT_FALSE(music->isPlaying());
    EXPECT_TRUE(log.Contains("Can not play a disabled audio source"));

    holder->SetActive(true);  // plays on awake
    EXPECT_TRUE(music->isPlaying());
    music->SetEnabled(false);
    EXPECT_FALSE(music->isPlaying());

    // A copy made of a source that plays on awake starts with its own clip once it is complete.
    AudioSource* copy = music->CloneObject(nullptr);
    EXPECT_FALSE(copy->isPlaying());  // the original is disabled, so is its copy
    copy->SetEnabled(true);
    EXPECT_TRUE(copy->isPlaying());
    // One play for the activation and one for enabling the copy; the Play refused while the object
    // was hidden is not counted.
    EXPECT_EQ(runtime->System<AudioSystem>().PlayCount("bg"), 2);
}

}  // namespace
}  // namespace EngineTest
