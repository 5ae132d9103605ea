#include "platform/engine/particles/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/Inspector.h"
#include "platform/engine/Runtime.h"

namespace Engine {

void ParticleSystem::OnEnable() {
    if (playOnAwake) Play();
}

// A hidden effect is gone, not paused: showing it again starts a new burst.
void ParticleSystem::OnDisable() { Stop(); }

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

void ParticleSystem::Inspect(Inspector& in) {
    in.Field("duration", duration);
    in.Field("loop", loop);
    in.Field("playOnAwake", playOnAwake);
    in.Property("isPlaying", [this] { return isPlaying(); });
    in.Property("playCount", [this] { return playCount(); });
    in.Operation("Play", [this] { Play(); });
    in.Operation("Stop", [this] { Stop(); });
}

}  // namespace Engine
