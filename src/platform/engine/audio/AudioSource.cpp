/*
 * Plays one clip against the runtime's clock and copies sources onto other objects. Play stores
 * the clip and its start time, and isPlaying and time work out the rest from these when asked, so
 * no step has to run when a clip ends. AudioSystem is told of starts and stops. Both ways of
 * copying hold a build scope around AddCopy.
 */
#include "platform/engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/engine/Inspector.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Transform.h"
#include "platform/engine/audio/AudioSystem.h"

namespace Engine {

void AudioSource::Awake() {
    // Made here rather than on first Play, so that it never comes into being inside another system's step.
    gameObject()->runtime().System<AudioSystem>();
}

void AudioSource::OnEnable() {
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::Play() {
    if (!isActiveAndEnabled()) {
        Debug::LogWarning("Can not play a disabled audio source (" + gameObject()->name + ")");
        return;
    }
    // With no clip set, the call leaves a sound already under way untouched.
    if (!clip) return;
    Runtime& runtime = gameObject()->runtime();
    AudioSystem& output = runtime.System<AudioSystem>();
    if (playing_) output.Stopped(*this);
    // Held apart from `clip`, so assigning another clip later changes neither the length nor the
    // lifetime of the sound under way.
    playingClip_ = clip;
    startTime_ = runtime.clock.time;
    playing_ = true;
    output.Started(*this, *playingClip_);
}

// `playing_` stays true after a clip has run out, so a later Stop still reaches the audio system
// once.
void AudioSource::Stop() {
    if (!playing_) return;
    playing_ = false;
    if (auto* output = gameObject()->runtime().GetSystem<AudioSystem>()) output->Stopped(*this);
}

bool AudioSource::isPlaying() const {
    if (!playing_ || !playingClip_) return false;
    if (loop) return true;
    // The slack lets a clip count as finished marginally early, so rounding in the clock does not
    // hold it for another frame.
    return gameObject()->runtime().clock.time + kTimeSlack < startTime_ + playingClip_->length;
}

float AudioSource::time() const {
    if (!isPlaying()) return 0.f;
    const double elapsed = gameObject()->runtime().clock.time - startTime_;
    const double length = playingClip_->length;
    // A looping 1.5 second clip is 1.0 into its pass 4 seconds after the start. A looping clip of
    // zero length takes the other branch, which avoids a division by zero and gives 0.
    return static_cast<float>(loop && length > 0.0 ? std::fmod(elapsed, length) : std::min(elapsed, length));
}

// Copies settings but not playback: the new source has its own start time and state. Callers hold
// a build scope, because the settings arrive only after AddComponent.
AudioSource* AudioSource::AddCopy(GameObject* object) const {
    auto* copy = object->AddComponent<AudioSource>();
    copy->clip = clip;
    copy->volume = volume;
    copy->loop = loop;
    copy->mute = mute;
    copy->playOnAwake = playOnAwake;
    copy->SetEnabled(enabled());
    return copy;
}

AudioSource* AudioSource::CopyTo(GameObject* object) const {
    if (!object) return nullptr;
    // Held back from waking until the settings are in, as a copied component would be.
    Runtime::BuildScope scope(object->runtime());
    return AddCopy(object);
}

AudioSource* AudioSource::CloneObject(Transform* parent) const {
    GameObject* original = gameObject();
    Runtime& runtime = original->runtime();
    // Opened before the object is created, so that placement, active flag and source are all in
    // place when the scope ends.
    Runtime::BuildScope scope(runtime);
    GameObject* copy = runtime.CreateObject(original->name + "(Clone)", parent);
    copy->tag = original->tag;
    copy->transform()->localPosition = transform()->localPosition;
    copy->transform()->localRotation = transform()->localRotation;
    copy->transform()->localScale = transform()->localScale;
    copy->SetActive(original->activeSelf());
    return AddCopy(copy);
}

void AudioSource::Inspect(Inspector& in) {
    in.Property("clip", [this] { return clip ? clip->name : std::string(); });
    in.Field("volume", volume);
    in.Field("loop", loop);
    in.Field("mute", mute);
    in.Field("playOnAwake", playOnAwake);
    in.Property("isPlaying", [this] { return isPlaying(); });
    in.Operation("Play", [this] { Play(); });
    in.Operation("Stop", [this] { Stop(); });
}

}  // namespace Engine
