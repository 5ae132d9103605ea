#include <gtest/gtest.h>

#include "platform/engine/particles/ParticleSystem.h"
#include "support/RuntimeFixture.h"

namespace EngineTest {
namespace {

class ParticleSystemTest : public RuntimeTest {
protected:
    static constexpr float kStep = 0.125f;
    void SetUp() override {
        RuntimeTest::SetUp();
        Launch();
        holder = GameObject::Create("mergeParticles");
        holder->SetActive(false);
        particles = holder->AddComponent<ParticleSystem>();
        particles->duration = 0.5f;
    }
    void Steps(int n) { Frames(n, kStep); }

    GameObject* holder = nullptr;
    ParticleSystem* particles = nullptr;
};

TEST_F(ParticleSystemTest, ShowingTheObjectPlaysABurstForItsDuration) {
    Steps(2);
    EXPECT_FALSE(particles->isPlaying());
    holder->SetActive(true);
    EXPECT_TRUE(particles->isPlaying());
    Steps(3);
    EXPECT_TRUE(particles->isPlaying());
    EXPECT_FLOAT_EQ(particles->time(), 0.375f);
    Steps(1);
    EXPECT_FALSE(particles->isPlaying());
    EXPECT_EQ(particles->playCount(), 1);
}

TEST_F(ParticleSystemTest, ShowingItAgainStartsANewBurstButShowingAShownOneDoesNothing) {
    holder->SetActive(true);
    Steps(2);
    holder->SetActive(true);  // already shown: no new burst
    particles->Play();        // still playing: goes on undisturbed
    EXPECT_FLOAT_EQ(particles->time(), 0.25f);
    holder->SetActive(false);
    EXPECT_FALSE(particles->isPlaying());
    holder->SetActive(true);
    EXPECT_FLOAT_EQ(particles->time(), 0.f);
    EXPECT_EQ(particles->playCount(), 2);
    particles->Stop();
    EXPECT_FALSE(particles->isPlaying());
}

TEST_F(ParticleSystemTest, WithoutPlayOnAwakeItWaitsToBeToldAndALoopGoesOn) {
    particles->playOnAwake = false;
    particles->loop = true;
    holder->SetActive(true);
    EXPECT_FALSE(particles->isPlaying());
    particles->Play();
    Steps(20);
    EXPECT_TRUE(particles->isPlaying());
    EXPECT_FLOAT_EQ(particles->time(), 0.f);  // 2.5 s into a 0.5 s loop
}

}  // namespace
}  // namespace EngineTest
