#pragma once
// A clip of keyframed values: local position, scale and rotation (Euler degrees) and the active flag
// of the animated object or of an object below it, and events that call a named operation at a time.
// Clips are built once (by a template or a scene) and shared by every Animation that plays them.
//
//     auto bar = std::make_shared<AnimationClip>("multiplier", 2.f, /*loop=*/true);
//     bar->AnimateAxis("Needle", AnimatedProperty::LocalPosition, 0, {{0.f, -1.f}, {1.f, 1.f}, {2.f, -1.f}});
//     bar->AddEvent(0.f, "Multiplier", 2).AddEvent(0.4f, "Multiplier", 3);

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Math.h"

namespace Engine {

enum class AnimatedProperty : uint8_t { LocalPosition, LocalScale, LocalEulerAngles, Active };

struct Keyframe {
    float time;
    float value;
};

struct VectorKey {
    float time;
    Vector3 value;
};

struct FlagKey {
    float time;
    bool value;
};

// One property of one object. `path` finds the object below the animated one ("Needle", "Bar/Needle");
// empty means the animated object itself. Values between keys are interpolated linearly and hold
// beyond the first and last key; an empty curve leaves that part of the property as it is. The
// active flag keeps the value of the last key passed (in the first curve).
struct AnimationTrack {
    std::string path;
    AnimatedProperty property = AnimatedProperty::LocalPosition;
    std::array<std::vector<Keyframe>, 3> curves;
};

// Calls the operation named `function` on the components of the animated object (as their Inspect
// lists it), with `intParameter` when it takes one.
struct AnimationEvent {
    float time = 0.f;
    std::string function;
    std::optional<int> intParameter;
};

class AnimationClip {
public:
    AnimationClip(std::string name, float length, bool loop = false);

    std::string name;
    float length;
    bool loop;
    std::vector<AnimationTrack> tracks;
    std::vector<AnimationEvent> events;  // in order of time

    // All three parts of a property.
    AnimationClip& Animate(std::string path, AnimatedProperty property, std::vector<VectorKey> keys);
    // One part (0 = x, 1 = y, 2 = z) of a property.
    AnimationClip& AnimateAxis(std::string path, AnimatedProperty property, int axis, std::vector<Keyframe> keys);
    AnimationClip& AnimateActive(std::string path, std::vector<FlagKey> keys);
    AnimationClip& AddEvent(float time, std::string function, std::optional<int> intParameter = std::nullopt);

    static float Sample(const std::vector<Keyframe>& curve, float time);
    static bool SampleFlag(const std::vector<Keyframe>& curve, float time);

private:
    AnimationTrack& TrackFor(std::string path, AnimatedProperty property);
};

}  // namespace Engine
