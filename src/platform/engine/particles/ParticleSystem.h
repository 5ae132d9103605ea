#pragma once
// A particle effect as the game uses it: a burst that plays for its duration whenever its object is
// shown. Headless there are no particles to draw, so it only keeps time on the game clock; the desktop
// host draws from `time()` and `isPlaying()`.

#include "platform/engine/Component.h"

namespace Engine {

class ParticleSystem : public Component {
public:
    float duration = 1.f;  // seconds
    bool loop = false;
    bool playOnAwake = true;  // plays whenever it is enabled (its object shown)

    // Starts a burst; one already playing goes on undisturbed.
    void Play();
    // Ends the burst at once.
    void Stop();
    bool isPlaying() const;
    // Seconds into the burst.
    float time() const;
    // Bursts started so far (scenario checks: "the merge particles were shown").
    int playCount() const { return playCount_; }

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
