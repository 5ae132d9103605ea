/*
 * Counts plays by clip name, keeps a ring of the latest plays, and forwards starts and stops to an
 * output device if one is set. The record is written before the device is called and does not
 * depend on it; stops are forwarded but not recorded.
 */
#include "platform/engine/audio/AudioSystem.h"

#include "platform/engine/audio/AudioClip.h"
#include "platform/engine/audio/AudioSource.h"

namespace Engine {

PlayedSound& AudioSystem::RecentPlays::Push() {
    if (count_ < kRecentPlays) return ring_[(first_ + count_++) % kRecentPlays];
    // Full: the oldest entry is overwritten (its strings keep their buffers, so this allocates nothing
    // for names that fit them).
    PlayedSound& slot = ring_[first_];
    // The slot after the overwritten one is now the oldest. The returned slot still holds its
    // former play, so the caller must set every field.
    first_ = (first_ + 1) % kRecentPlays;
    return slot;
}

AudioSystem::AudioSystem() : AudioSystem(Runtime::Current()) {}

AudioSystem::AudioSystem(Runtime& runtime) : runtime_(runtime) { counts_.reserve(64); }

int AudioSystem::PlayCount(std::string_view clip) const {
    auto it = counts_.find(clip);
    return it == counts_.end() ? 0 : it->second;
}

void AudioSystem::ClearRecord() {
    counts_.clear();
    recent_.Clear();
}

void AudioSystem::Started(const AudioSource& source, const AudioClip& clip) {
    // Searching by view first means a new key is stored only on the first play of a name.
    auto it = counts_.find(std::string_view(clip.name));
    if (it == counts_.end()) it = counts_.emplace(clip.name, 0).first;
    ++it->second;
    PlayedSound& record = recent_.Push();
    record.clip.assign(clip.name);
    record.source.assign(source.name());
    record.time = runtime_.clock.time;
    record.volume = source.volume;
    record.muted = source.mute;
    record.loop = source.loop;
    if (device_) device_->Play(source, clip);
}

void AudioSystem::Stopped(const AudioSource& source) {
    if (device_) device_->Stop(source);
}

}  // namespace Engine
