/*
 * Builds a clip's keyframed tracks and its event list, and reads the value of a curve at a given
 * time. The track-building methods find or create the track for a path and property, replace keys
 * in it and leave them sorted by time. Both sampling functions use binary search, so they depend
 * on that order; keys put into a track directly must already be sorted.
 */
#include "platform/engine/animation/AnimationClip.h"

#include <algorithm>

namespace Engine {

namespace {
// Stable, so keys that share a time stay in the order given and a jump can be written as two keys:
// with {1, 0} then {1, 5} in the middle of a curve, sampling at 1 gives 5.
void SortKeys(std::vector<Keyframe>& keys) {
    std::stable_sort(keys.begin(), keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}
}  // namespace

AnimationClip::AnimationClip(std::string n, float len, bool lp)
    : name(std::move(n)), length(std::max(0.f, len)), loop(lp) {}

// The reference points into `tracks`. Adding another track may move the elements, so it must not
// be kept past the next call.
AnimationTrack& AnimationClip::TrackFor(std::string path, AnimatedProperty property) {
    for (AnimationTrack& t : tracks)
        if (t.path == path && t.property == property) return t;
    AnimationTrack& t = tracks.emplace_back();
    t.path = std::move(path);
    t.property = property;
    return t;
}

AnimationClip& AnimationClip::Animate(std::string path, AnimatedProperty property, std::vector<VectorKey> keys) {
    AnimationTrack& track = TrackFor(std::move(path), property);
    for (auto& curve : track.curves)
        curve.clear();
    for (const VectorKey& k : keys) {
        track.curves[0].push_back({k.time, k.value.x});
        track.curves[1].push_back({k.time, k.value.y});
        track.curves[2].push_back({k.time, k.value.z});
    }
    for (auto& curve : track.curves)
        SortKeys(curve);
    return *this;
}

AnimationClip& AnimationClip::AnimateAxis(std::string path, AnimatedProperty property, int axis,
                                          std::vector<Keyframe> keys) {
    AnimationTrack& track = TrackFor(std::move(path), property);
    // An axis out of range is clamped: -1 writes x and 7 writes z. The other two curves keep their
    // keys, so each axis can be set by its own call.
    auto& curve = track.curves[static_cast<std::size_t>(std::clamp(axis, 0, 2))];
    curve = std::move(keys);
    SortKeys(curve);
    return *this;
}

AnimationClip& AnimationClip::AnimateActive(std::string path, std::vector<FlagKey> keys) {
    AnimationTrack& track = TrackFor(std::move(path), AnimatedProperty::Active);
    track.curves[0].clear();
    for (const FlagKey& k : keys)
        track.curves[0].push_back({k.time, k.value ? 1.f : 0.f});
    SortKeys(track.curves[0]);
    return *this;
}

AnimationClip& AnimationClip::AddEvent(float time, std::string function, std::optional<int> intParameter) {
    AnimationEvent e{time, std::move(function), intParameter};
    // Inserting after events of equal time makes them fire in the order they were added.
    // Animation::FireEvents stops at the first event beyond its step, so it relies on this list
    // being sorted.
    auto at = std::upper_bound(events.begin(), events.end(), time,
                               [](float t, const AnimationEvent& other) { return t < other.time; });
    events.insert(at, std::move(e));
    return *this;
}

float AnimationClip::Sample(const std::vector<Keyframe>& curve, float time) {
    if (curve.empty()) return 0.f;
    // These two end checks also ensure that the search below finds a key later than `time` with
    // another before it, so both `next` and `next - 1` can be read.
    if (time <= curve.front().time) return curve.front().value;
    if (time >= curve.back().time) return curve.back().value;
    auto next =
        std::upper_bound(curve.begin(), curve.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& b = *next;
    const Keyframe& a = *(next - 1);
    const float span = b.time - a.time;
    return span > 0.f ? a.value + (b.value - a.value) * ((time - a.time) / span) : b.value;
}

bool AnimationClip::SampleFlag(const std::vector<Keyframe>& curve, float time) {
    if (curve.empty()) return false;
    // A key takes effect at exactly its own time: with {0, 1} and {2, 0} the flag is true at 1.9
    // and false at 2.
    auto next =
        std::upper_bound(curve.begin(), curve.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
    // Before the first key the first key's value holds.
    const Keyframe& k = next == curve.begin() ? curve.front() : *(next - 1);
    return k.value >= 0.5f;
}

}  // namespace Engine
