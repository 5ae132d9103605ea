#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/engine/Transform.h"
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

// The particles of a burst, as the desktop renderer reads them: where they are, how big and how
// opaque, at the game time asked for. Nothing runs per frame, so every answer is worked out from the
// burst's start and the emission values.
class ParticlesOfABurst : public ParticleSystemTest {
protected:
    void SetUp() override {
        ParticleSystemTest::SetUp();
        holder->transform()->localPosition = {2.f, 1.f, 5.f};
        particles->duration = 1.f;
        particles->maxParticles = 12;
        particles->startSpeed = 4.f;
        particles->startSize = 0.5f;
        particles->startColor = {1.f, 0.5f, 0.2f, 0.8f};
        particles->gravityModifier = 0.f;
    }
    std::vector<Particle> Now() const {
        std::vector<Particle> out{{Vector3::Zero(), 9.f, Color::black()}};  // replaced, not added to
        particles->Particles(out);
        return out;
    }
    float Distance(const Particle& p) const { return (p.position - holder->transform()->position()).Magnitude(); }
};

TEST_F(ParticlesOfABurst, NoneUntilShownThenAllFromTheObjectFlyingOutAndFading) {
    EXPECT_TRUE(Now().empty());
    holder->SetActive(true);
    auto born = Now();
    ASSERT_EQ(born.size(), 12u);
    for (const Particle& p : born) {
        EXPECT_LT(Distance(p), 1e-4f);
        EXPECT_FLOAT_EQ(p.size, 0.5f);
        EXPECT_FLOAT_EQ(p.color.a, 0.8f);
        EXPECT_GT(p.color.r, p.color.g);  // the start colour, shaded a little per particle
        EXPECT_GT(p.color.g, p.color.b);
    }
    Steps(2);  // 0.25 s: every particle still lives (a life is at least 60 % of the duration)
    auto out = Now();
    ASSERT_EQ(out.size(), 12u);
    for (std::size_t i = 0; i < out.size(); ++i) {
        // Half to all of the start speed, outwards, with no gravity.
        EXPECT_GE(Distance(out[i]), 0.5f * 4.f * 0.25f - 1e-3f);
        EXPECT_LE(Distance(out[i]), 4.f * 0.25f + 1e-3f);
        EXPECT_LT(out[i].size, 0.5f);
        EXPECT_LT(out[i].color.a, 0.8f);
    }
    Steps(3);  // 0.625 s: some have died, the rest are fainter still
    auto later = Now();
    EXPECT_LE(later.size(), out.size());
    for (const Particle& p : later)
        EXPECT_LT(p.color.a, 0.8f * (1.f - 0.625f) * (1.f - 0.625f) + 1e-4f);
    Steps(3);  // past the duration: the burst is over
    EXPECT_TRUE(Now().empty());
}

TEST_F(ParticlesOfABurst, TheSameBurstGivesTheSameParticlesAndANewBurstFliesItsOwnWay) {
    holder->SetActive(true);
    Steps(2);
    auto first = Now(), again = Now();
    ASSERT_EQ(first.size(), again.size());
    for (std::size_t i = 0; i < first.size(); ++i)
        EXPECT_EQ(first[i].position, again[i].position);
    holder->SetActive(false);
    holder->SetActive(true);
    Steps(2);
    auto second = Now();
    ASSERT_EQ(second.size(), first.size());
    int moved = 0;
    for (std::size_t i = 0; i < first.size(); ++i)
        moved += (first[i].position - second[i].position).Magnitude() > 0.05f;
    EXPECT_GE(moved, 10);
    // Spread around the object, not along one line.
    float minX = 1e9f, maxX = -1e9f, minZ = 1e9f, maxZ = -1e9f;
    for (const Particle& p : second) {
        minX = std::min(minX, p.position.x), maxX = std::max(maxX, p.position.x);
        minZ = std::min(minZ, p.position.z), maxZ = std::max(maxZ, p.position.z);
    }
    EXPECT_LT(minX, 2.f);
    EXPECT_GT(maxX, 2.f);
    EXPECT_LT(minZ, 5.f);
    EXPECT_GT(maxZ, 5.f);
}

TEST_F(ParticlesOfABurst, GravityPullsThemDownAndTheyMoveAndScaleWithTheObject) {
    holder->SetActive(true);
    Steps(4);  // 0.5 s
    auto floating = Now();
    particles->gravityModifier = 1.f;
    auto falling = Now();
    ASSERT_EQ(floating.size(), falling.size());
    for (std::size_t i = 0; i < floating.size(); ++i) {
        EXPECT_NEAR(floating[i].position.y - falling[i].position.y, 0.5f * 9.81f * 0.25f, 1e-3f);
        EXPECT_FLOAT_EQ(floating[i].position.x, falling[i].position.x);
    }
    holder->transform()->localPosition += Vector3{0.f, 0.f, 10.f};
    holder->transform()->localScale = Vector3::One() * 2.f;
    auto moved = Now();
    for (std::size_t i = 0; i < moved.size(); ++i) {
        const Vector3 before = falling[i].position - Vector3{2.f, 1.f, 5.f};
        const Vector3 after = moved[i].position - Vector3{2.f, 1.f, 15.f};
        EXPECT_NEAR(after.x, 2.f * before.x, 1e-3f);
        EXPECT_NEAR(after.y, 2.f * before.y, 1e-3f);
        EXPECT_NEAR(after.z, 2.f * before.z, 1e-3f);
        EXPECT_FLOAT_EQ(moved[i].size, 2.f * falling[i].size);
    }
}

TEST_F(ParticlesOfABurst, ALoopEmitsAllTheTimeEachParticleAtItsOwnPhase) {
    particles->loop = true;
    particles->maxParticles = 8;
    holder->SetActive(true);
    EXPECT_EQ(Now().size(), 1u);  // only the first is born at once
    Steps(2);                     // 0.25 s of a 1 s loop: the first three
    EXPECT_EQ(Now().size(), 3u);
    Steps(40);  // 5.25 s: a steady stream, fresh ones near the object beside old ones far out
    auto stream = Now();
    EXPECT_GE(stream.size(), 5u);
    float nearest = 1e9f, farthest = 0.f;
    for (const Particle& p : stream) {
        nearest = std::min(nearest, Distance(p));
        farthest = std::max(farthest, Distance(p));
    }
    EXPECT_LT(nearest, 1.f);
    EXPECT_GT(farthest, 1.5f);
}

TEST_F(ParticlesOfABurst, EnabledSystemsAreListedForTheRenderer) {
    Runtime& runtime = holder->runtime();
    auto listed = [&] {
        const auto& all = ParticleSystem::All(runtime);
        return std::find(all.begin(), all.end(), particles) != all.end();
    };
    EXPECT_FALSE(listed());
    holder->SetActive(true);
    EXPECT_TRUE(listed());
    holder->SetActive(false);
    EXPECT_FALSE(listed());
}

}  // namespace
}  // namespace EngineTest
