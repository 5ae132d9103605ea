#include "platform/engine/animation/Animation.h"

#include <algorithm>

#include "platform/engine/GameObject.h"
#include "platform/engine/Inspector.h"
#include "platform/engine/Log.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/Transform.h"
#include "platform/engine/animation/AnimationSystem.h"

namespace Engine {

namespace {
// A clip can only wrap so often in one frame (frame times are capped); this bounds a zero-length loop.
constexpr int kMaxPassesPerStep = 64;
}  // namespace

void Animation::AddClip(std::shared_ptr<const AnimationClip> added) {
    if (!added) return;
    // Room for the largest clip's bindings now, so that the first play of an object made long before
    // (a hexagon the run reaches) takes nothing from the heap in the middle of a frame.
    bindings_.reserve(std::max(bindings_.capacity(), added->tracks.size()));
    for (auto& existing : clips)
        if (existing->name == added->name) {
            existing = std::move(added);
            return;
        }
    clips.push_back(std::move(added));
}

const AnimationClip* Animation::GetClip(std::string_view name) const {
    for (const auto& c : clips)
        if (c && c->name == name) return c.get();
    return nullptr;
}

bool Animation::Play(std::string_view name) {
    std::shared_ptr<const AnimationClip> found;
    for (const auto& c : clips)
        if (c && c->name == name) found = c;
    if (!found) {
        Debug::LogError("The animation state " + std::string(name) +
                        " could not be played because it couldn't be found!");
        return false;
    }
    if (found != current_) bound_ = false;
    current_ = std::move(found);
    time_ = 0.f;
    playing_ = true;
    stepped_ = false;
    ++serial_;
    return true;
}

void Animation::Stop() {
    playing_ = false;
    ++serial_;
}

bool Animation::IsPlaying(std::string_view name) const { return playing_ && current_ && current_->name == name; }

void Animation::Awake() {
    // Made here rather than on first enable, so that it never comes into being inside another system's step.
    gameObject()->runtime().System<AnimationSystem>();
}

void Animation::OnEnable() {
    gameObject()->runtime().System<AnimationSystem>().Add(this);
    if (!enabledOnce_ && playAutomatically && !playing_ && !clip.empty()) Play();
    enabledOnce_ = true;
}

void Animation::OnDisable() {
    if (auto* system = gameObject()->runtime().GetSystem<AnimationSystem>()) system->Remove(this);
}

void Animation::Bind() {
    // Bound at the first step rather than at Play: a template may play before its children exist.
    bindings_.clear();
    for (const AnimationTrack& track : current_->tracks) {
        Transform* t = track.path.empty() ? transform() : transform()->Find(track.path);
        if (!t)
            Debug::LogWarning("Animation clip '" + current_->name + "' on " + gameObject()->name +
                              ": nothing at path '" + track.path + "'");
        bindings_.emplace_back(t);
    }
    bound_ = true;
}

void Animation::Advance(float deltaTime) {
    if (!playing_ || !current_) return;
    if (!bound_) Bind();
    const std::shared_ptr<const AnimationClip> clipRef = current_;  // an event may play another clip
    const AnimationClip& c = *clipRef;
    const uint32_t serial = serial_;
    const float from = time_;
    const bool includeFrom = !stepped_;  // an event at the very start fires on the first step
    stepped_ = true;

    if (c.loop && c.length > 0.f) {
        float t = time_ + deltaTime;
        int passes = 0;
        while (t >= c.length && passes < kMaxPassesPerStep) {
            t -= c.length;
            ++passes;
        }
        t = std::min(t, c.length);
        time_ = t;
        Sample(t);
        if (passes == 0) {
            FireEvents(from, t, includeFrom, serial);
        } else {
            FireEvents(from, c.length, includeFrom, serial);
            for (int p = 1; p < passes; ++p)
                FireEvents(0.f, c.length, true, serial);
            FireEvents(0.f, t, true, serial);
        }
        return;
    }

    const bool ended = time_ + deltaTime >= c.length;
    const float t = ended ? c.length : time_ + deltaTime;
    time_ = t;
    Sample(t);
    FireEvents(from, t, includeFrom, serial);
    if (ended && serial_ == serial) playing_ = false;  // the last pose stays
}

void Animation::Sample(float t) {
    const auto& tracks = current_->tracks;
    for (std::size_t i = 0; i < tracks.size() && i < bindings_.size(); ++i) {
        Transform* target = bindings_[i].Get();
        if (!target) continue;
        const AnimationTrack& track = tracks[i];
        auto apply = [&](Vector3 v) {
            if (!track.curves[0].empty()) v.x = AnimationClip::Sample(track.curves[0], t);
            if (!track.curves[1].empty()) v.y = AnimationClip::Sample(track.curves[1], t);
            if (!track.curves[2].empty()) v.z = AnimationClip::Sample(track.curves[2], t);
            return v;
        };
        switch (track.property) {
            case AnimatedProperty::LocalPosition:
                target->localPosition = apply(target->localPosition);
                break;
            case AnimatedProperty::LocalScale:
                target->localScale = apply(target->localScale);
                break;
            case AnimatedProperty::LocalEulerAngles: {
                const bool whole = !track.curves[0].empty() && !track.curves[1].empty() && !track.curves[2].empty();
                target->SetLocalEulerAngles(apply(whole ? Vector3{} : target->localEulerAngles()));
                break;
            }
            case AnimatedProperty::Active:
                if (!track.curves[0].empty())
                    target->gameObject()->SetActive(AnimationClip::SampleFlag(track.curves[0], t));
                break;
        }
    }
}

void Animation::FireEvents(float from, float to, bool includeFrom, uint32_t serial) {
    const auto& events = current_->events;
    for (std::size_t i = 0; i < events.size(); ++i) {
        if (serial_ != serial) return;  // an event played or stopped a clip: the rest belongs to no play
        const AnimationEvent& e = events[i];
        if (e.time > to) return;
        if (e.time > from || (includeFrom && e.time >= from)) CallEvent(e);
    }
}

void Animation::CallEvent(const AnimationEvent& event) {
    GameObject* object = gameObject();
    int receivers = 0;
    // By index: an operation may add components to its own object.
    for (std::size_t i = 0; i < object->components().size(); ++i) {
        Component* c = object->components()[i].get();
        FindInspector find(event.function, /*fields=*/false);
        c->Inspect(find);
        if (!find.operation) continue;
        ++receivers;
        find.operation(event.intParameter);
    }
    if (receivers == 0)
        Debug::LogError("AnimationEvent '" + event.function + "' on animated object '" + object->name +
                        "' has no receiver!");
}

void Animation::Inspect(Inspector& in) {
    in.Field("clip", clip);
    in.Field("playAutomatically", playAutomatically);
    in.Property("isPlaying", [this] { return isPlaying(); });
    in.Property("time", [this] { return time(); });
    in.Operation("Play", [this] { Play(); });
    in.Operation("Stop", [this] { Stop(); });
}

}  // namespace Engine
