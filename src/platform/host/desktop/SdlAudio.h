#pragma once
// The engine's audio sources made heard through SDL's audio: each Play starts a voice of the clip's
// samples (made by the clip's registered SoundSource on first use) at the source's volume, silent
// when the source is muted, looping when it loops; Stop ends the source's voices. With no sound
// device (none in the machine, SDL_AUDIODRIVER=dummy) the game goes on silently.

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/engine/audio/AudioSystem.h"
#include "platform/engine/audio/SoundSamples.h"

namespace Engine::Desktop {

// The voices and their mix, apart from SDL so that it can be tested on its own. Mix runs on the
// audio thread; the rest on the main thread.
class Mixer {
public:
    void Start(const void* source, std::shared_ptr<const SoundSamples> samples, float volume, bool loop);
    void StopAll(const void* source);
    // Adds the voices into `out` (mono, `count` samples at the clips' rate) and drops finished ones.
    void Mix(float* out, int count);
    std::size_t voices() const;

private:
    struct Voice {
        const void* source;
        std::shared_ptr<const SoundSamples> samples;
        float volume;
        bool loop;
        std::size_t position = 0;
    };
    mutable std::mutex mutex_;
    std::vector<Voice> voices_;
};

class SdlAudioDevice : public AudioDevice {
public:
    // Opens the default output; throws std::runtime_error with SDL's reason when there is none.
    SdlAudioDevice();
    ~SdlAudioDevice() override;

    void Play(const AudioSource& source, const AudioClip& clip) override;
    void Stop(const AudioSource& source) override;

    Mixer& mixer() { return mixer_; }

private:
    static void Callback(void* self, unsigned char* stream, int bytes);

    Mixer mixer_;
    std::map<std::string, std::shared_ptr<const SoundSamples>> clips_;
    uint32_t device_ = 0;
};

}  // namespace Engine::Desktop
