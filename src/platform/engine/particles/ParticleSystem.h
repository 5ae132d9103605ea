#pragma once
// A particle effect as the game uses it: a burst that plays for its duration whenever its object is
// shown. Headless there are no particles to draw, so it only keeps time on the game clock; the desktop
// host draws from `time()` and `isPlaying()`, and, for effects out in the world, from the particles
// `Particles()` works out from those and the emission values below (nothing is simulated per frame,
// so the headless host pays nothing for them).

#include <vector>

#include "platform/engine/Color.h"
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace Engine {

class Runtime;

// One particle at the moment asked for, in world space.
struct Particle {
    Vector3 position;
    float size = 0.f;  // world units across
    Color color;
};

class ParticleSystem : public Component {
public:
    float duration = 1.f;  // seconds
    bool loop = false;
    bool playOnAwake = true;  // plays whenever it is enabled (its object shown)
    // How a burst looks where it is drawn in the world (an effect on an interface element keeps to
    // its element's plane and size instead).
    int maxParticles = 16;
    float startSpeed = 3.f;   // units a second, outwards from the object
    float startSize = 0.25f;  // units across at birth; a particle shrinks as it fades
    Color startColor = Color::white();
    float gravityModifier = 0.5f;  // of 9.81 units a second², downwards

    // Starts a burst; one already playing goes on undisturbed.
    void Play();
    // Ends the burst at once.
    void Stop();
    bool isPlaying() const;
    // Seconds into the burst.
    float time() const;
    // Bursts started so far (scenario checks: "the merge particles were shown").
    int playCount() const { return playCount_; }

    // The live particles of the burst at the current game time, replacing `out`'s contents (none
    // unless playing). The same burst at the same time gives the same particles; each burst flies
    // its own way. They move with the object (local simulation) and scale with it. A looping effect
    // emits all the time, each particle at its own phase; a burst sends them all out at once.
    void Particles(std::vector<Particle>& out) const;

    // The enabled particle systems of a runtime, in the order they were enabled.
    static const std::vector<ParticleSystem*>& All(Runtime& runtime);

    void Inspect(Inspector& in) override;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    double startTime_ = 0.0;
    bool playing_ = false;
    int playCount_ = 0;
};

}  // namespace Engine
