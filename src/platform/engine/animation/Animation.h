#pragma once
// Plays clips by name on its object. A playing clip is sampled every frame in the Animate step at the
// clip's own time (game time since Play); its events fire once each time that time passes them, and a
// looping clip starts over at its end. Disabling the component (or hiding its object) pauses the clip
// where it is; enabling it again carries on from there.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/animation/AnimationClip.h"

namespace Engine {

class AnimationSystem;
class Transform;

class Animation : public Component {
public:
    std::vector<std::shared_ptr<const AnimationClip>> clips;
    std::string clip;                // the default clip, played by Play() and by playAutomatically
    bool playAutomatically = false;  // plays the default clip when the component is first enabled

    void AddClip(std::shared_ptr<const AnimationClip> added);
    void AddClip(AnimationClip added) { AddClip(std::make_shared<const AnimationClip>(std::move(added))); }
    const AnimationClip* GetClip(std::string_view name) const;

    // Starts the clip from its beginning (again, when it is already playing). False when there is no such clip.
    bool Play(std::string_view name);
    bool Play() { return Play(clip); }
    // Stops where it is; the object keeps the values last sampled.
    void Stop();
    bool isPlaying() const { return playing_; }
    bool IsPlaying(std::string_view name) const;
    // The playing (or last played) clip and the time into it.
    const AnimationClip* current() const { return current_.get(); }
    float time() const { return time_; }

    void Inspect(Inspector& in) override;

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class AnimationSystem;
    void Advance(float deltaTime);
    void Bind();
    void Sample(float t);
    void FireEvents(float from, float to, bool includeFrom, uint32_t serial);
    void CallEvent(const AnimationEvent& event);

    std::shared_ptr<const AnimationClip> current_;  // kept alive while it plays, whatever happens to `clips`
    std::vector<Ref<Transform>> bindings_;          // one per track of the current clip
    float time_ = 0.f;
    bool playing_ = false;
    bool stepped_ = false;  // the current play has had its first step
    bool bound_ = false;
    bool enabledOnce_ = false;
    uint32_t serial_ = 0;  // changes with every Play and Stop: an event that restarts the clip ends the step
    int32_t systemSlot_ = -1;
};

}  // namespace Engine
