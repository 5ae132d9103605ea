#include "platform/engine/particles/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "platform/engine/GameObject.h"
#include "platform/engine/Inspector.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Transform.h"

namespace Engine {

namespace {

class ParticleSystemRegistry : public FrameSystem {
public:
    std::vector<ParticleSystem*> systems;
};

// A well-mixed 64-bit value from a seed: each particle draws its own direction and speed from it,
// with no generator state (the game's random sequence stays untouched by what is drawn).
uint64_t Mix(uint64_t z) {
    z += 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

float Unit(uint64_t bits) { return static_cast<float>(bits >> 40) / static_cast<float>(1ull << 24); }

}  // namespace

void ParticleSystem::OnEnable() {
    gameObject()->runtime().System<ParticleSystemRegistry>().systems.push_back(this);
    if (playOnAwake) Play();
}

// A hidden effect is gone, not paused: showing it again starts a new burst.
void ParticleSystem::OnDisable() {
    Stop();
    if (auto* registry = gameObject()->runtime().GetSystem<ParticleSystemRegistry>())
        std::erase(registry->systems, this);
}

const std::vector<ParticleSystem*>& ParticleSystem::All(Runtime& runtime) {
    return runtime.System<ParticleSystemRegistry>().systems;
}

void ParticleSystem::Play() {
    if (!isActiveAndEnabled() || isPlaying()) return;
    startTime_ = gameObject()->runtime().clock.time;
    playing_ = true;
    ++playCount_;
}

void ParticleSystem::Stop() { playing_ = false; }

bool ParticleSystem::isPlaying() const {
    if (!playing_) return false;
    if (loop) return true;
    return gameObject()->runtime().clock.time + kTimeSlack < startTime_ + duration;
}

float ParticleSystem::time() const {
    if (!isPlaying()) return 0.f;
    const double elapsed = gameObject()->runtime().clock.time - startTime_;
    return static_cast<float>(loop && duration > 0.f ? std::fmod(elapsed, static_cast<double>(duration))
                                                     : std::min(elapsed, static_cast<double>(duration)));
}

void ParticleSystem::Particles(std::vector<Particle>& out) const {
    out.clear();
    if (!isPlaying() || duration <= 0.f || maxParticles <= 0) return;
    const Transform* t = transform();
    const Vector3 origin = t->position();
    const Vector3 s = t->lossyScale();
    const float scale = std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
    const double elapsed = gameObject()->runtime().clock.time - startTime_;
    const uint64_t seed = Mix(GetInstanceID() * 0x100000001B3ull + static_cast<uint64_t>(playCount_));
    const float gravity = 9.81f * gravityModifier;
    out.reserve(static_cast<std::size_t>(maxParticles));
    for (int i = 0; i < maxParticles; ++i) {
        const uint64_t a = Mix(seed + static_cast<uint64_t>(i) * 4), b = Mix(a), c = Mix(b);
        // A life of 60 … 100 % of the duration, so that a burst thins out instead of vanishing at once.
        const float life = duration * (0.6f + 0.4f * Unit(c));
        float age;
        if (loop) {
            // Emitted all the time: each particle starts over at its own phase of the duration.
            const double phase = static_cast<double>(duration) * i / maxParticles;
            age = static_cast<float>(std::fmod(elapsed + static_cast<double>(duration) - phase, duration));
            if (elapsed < phase) continue;  // not born yet in the first round
        } else {
            age = static_cast<float>(elapsed);
        }
        if (age >= life) continue;
        // A direction evenly over the sphere, tipped upwards a little: bursts fountain rather than
        // spraying into the ground.
        const float y = 2.f * Unit(a) - 1.f, turn = 2.f * std::numbers::pi_v<float> * Unit(b);
        const float ring = std::sqrt(std::max(0.f, 1.f - y * y));
        const Vector3 direction = Vector3{ring * std::cos(turn), y * 0.7f + 0.3f, ring * std::sin(turn)}.Normalized();
        const float speed = startSpeed * (0.5f + 0.5f * Unit(Mix(c)));
        const float u = age / life;
        Particle p;
        p.position = origin + (direction * (speed * age) + Vector3{0.f, -0.5f * gravity * age * age, 0.f}) * scale;
        p.size = startSize * scale * (1.f - 0.6f * u);
        const float shade = 0.85f + 0.3f * Unit(Mix(a ^ c));
        p.color = {std::min(startColor.r * shade, 1.f), std::min(startColor.g * shade, 1.f),
                   std::min(startColor.b * shade, 1.f), startColor.a * (1.f - u) * (1.f - u)};
        out.push_back(p);
    }
}

void ParticleSystem::Inspect(Inspector& in) {
    in.Field("duration", duration);
    in.Field("loop", loop);
    in.Field("playOnAwake", playOnAwake);
    in.Field("maxParticles", maxParticles);
    in.Field("startSpeed", startSpeed);
    in.Field("startSize", startSize);
    in.Field("gravityModifier", gravityModifier);
    in.Property("isPlaying", [this] { return isPlaying(); });
    in.Property("playCount", [this] { return playCount(); });
    in.Operation("Play", [this] { Play(); });
    in.Operation("Stop", [this] { Stop(); });
}

}  // namespace Engine
