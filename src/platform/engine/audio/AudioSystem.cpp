#include "platform/engine/audio/AudioSystem.h"

#include <algorithm>

#include "platform/engine/audio/AudioClip.h"
#include "platform/engine/audio/AudioSource.h"

namespace Engine {

AudioSystem::AudioSystem() : AudioSystem(Runtime::Current()) {}

AudioSystem::AudioSystem(Runtime& runtime) : runtime_(runtime) { played_.reserve(256); }

int AudioSystem::PlayCount(std::string_view clip) const {
    return static_cast<int>(
        std::count_if(played_.begin(), played_.end(), [&](const PlayedSound& p) { return p.clip == clip; }));
}

void AudioSystem::Started(const AudioSource& source, const AudioClip& clip) {
    played_.push_back({clip.name, source.name(), runtime_.clock.time, source.volume, source.mute, source.loop});
    if (device_) device_->Play(source, clip);
}

void AudioSystem::Stopped(const AudioSource& source) {
    if (device_) device_->Stop(source);
}

}  // namespace Engine
