#pragma once
// The engine's audio sources made heard through SDL's audio: each Play starts a voice of the clip's
// samples (made by the clip's registered SoundSource on first use) at the source's volume, silent
// when the source is muted, looping when it loops; Stop ends the source's voices. With no sound
// device (none in the machine, SDL_AUDIODRIVER=dummy) the game goes on silently.

#include <cstdint>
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
    // A voice of `source`, silent for its first `delay` samples.
    void Start(const void* source, std::shared_ptr<const SoundSamples> samples, float volume, bool loop,
               std::size_t delay = 0);
    void StopAll(const void* source);
    void StopEverything();
    // Adds the voices into `out` (mono, `count` samples at the clips' rate) and drops finished ones.
    void Mix(float* out, int count);
    std::size_t voices() const;

private:
    struct Voice {
        const void* source;
        std::shared_ptr<const SoundSamples> samples;
        float volume;
        bool loop;
        std::size_t delay = 0;
        std::size_t position = 0;
    };
    mutable std::mutex mutex_;
    std::vector<Voice> voices_;
};

// Plays the engine's audio sources through a Mixer: each Play starts a voice of the clip's samples
// (made by its registered SoundSource on first use and kept), one clip at a time per source.
class MixedAudioDevice : public AudioDevice {
public:
    void Play(const AudioSource& source, const AudioClip& clip) override;
    void Stop(const AudioSource& source) override;

    Mixer& mixer() { return mixer_; }

protected:
    // Samples of silence before a clip that `source` plays now begins.
    virtual std::size_t StartDelay(const AudioSource&) { return 0; }

    Mixer mixer_;

private:
    std::map<std::string, std::shared_ptr<const SoundSamples>> clips_;
};

// The window's sound device, on the real clock: SDL's audio thread pulls the mix as it plays.
class SdlAudioDevice : public MixedAudioDevice {
public:
    // Opens the default output; throws std::runtime_error with SDL's reason when there is none.
    SdlAudioDevice();
    ~SdlAudioDevice() override;
    // Held, the device plays nothing and its voices wait where they are (the game's sound while a
    // full-screen ad is up, as a phone pauses the app's); let go, they play on from there.
    void Hold(bool held);

private:
    static void Callback(void* self, unsigned char* stream, int bytes);

    uint32_t device_ = 0;
    bool held_ = false;
};

// Sound on the simulated clock, for a scenario drawn in a window. A scenario's frames run as fast
// as the machine allows, so no audio thread may pull the mix at its own pace; instead, after each
// frame the host takes the mix up to the frame's time (its unscaled clock, in samples), so that
// every clip starts at the sample of the frame that played it however fast the frames ran.
class ClockedMixer : public MixedAudioDevice {
public:
    static constexpr int kRate = 44100;

    // A new launch: its clock starts again from zero where the last one's sound ended, and the
    // voices of the last one end with it.
    void Restart();
    // The mix from the end of the last block up to `unscaledTime` seconds of the current launch
    // (empty when no time has passed); valid until the next call.
    const std::vector<float>& MixUntil(double unscaledTime);
    uint64_t samplesMixed() const { return mixed_; }

protected:
    // A clip starts at the sample of the time it was played at, within the block after its frame.
    std::size_t StartDelay(const AudioSource& source) override;

private:
    uint64_t base_ = 0, mixed_ = 0;
    std::vector<float> block_;
};

// The clocked mix played through SDL's queue: while more than a short lead is queued the host waits
// for the device, which paces the run to the speed of the game on a phone. Under SDL's dummy driver
// (nothing is heard) there is no device, so that runs there keep their speed.
class ClockedAudioDevice : public ClockedMixer {
public:
    static constexpr double kLead = 0.1;  // seconds queued ahead before the host waits

    // Opens the default output; throws std::runtime_error with SDL's reason when there is none.
    ClockedAudioDevice();
    // What is still queued plays out first (for a second at most).
    ~ClockedAudioDevice() override;

    // Queues the mix up to `unscaledTime`, then waits while more than the lead is queued.
    void Advance(double unscaledTime);

private:
    uint32_t device_ = 0;
};

}  // namespace Engine::Desktop
