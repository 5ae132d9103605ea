#pragma once
// Plays one clip at a time. It is playing for exactly the clip's length of game time from Play (for
// ever when it loops), until stopped, disabled or destroyed. Muted sources play all the same; they are
// just not heard.

#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/audio/AudioClip.h"

namespace Engine {

class AudioSystem;
class GameObject;
class Transform;

class AudioSource : public Component {
public:
    std::shared_ptr<const AudioClip> clip;
    float volume = 1.f;
    bool loop = false;
    bool mute = false;
    bool playOnAwake = true;  // plays its clip whenever it is enabled

    // Starts the clip from its beginning, cutting off whatever this source was playing.
    void Play();
    void Stop();
    bool isPlaying() const;
    // Seconds into the clip being played.
    float time() const;

    // A copy of this source's object under `parent` for an overlapping sound: same name with "(Clone)",
    // tag, active flag and local placement, holding a source with the same settings. Only the source is
    // copied; it wakes once complete, so a source that plays on awake starts with its clip.
    AudioSource* CloneObject(Transform* parent) const;
    // A source with the same settings added to another object.
    AudioSource* CopyTo(GameObject* object) const;

    void Inspect(Inspector& in) override;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    AudioSource* AddCopy(GameObject* object) const;

    std::shared_ptr<const AudioClip> playingClip_;
    double startTime_ = 0.0;
    bool playing_ = false;
};

}  // namespace Engine
