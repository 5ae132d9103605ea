#pragma once
// The runtime's sound output. Headless, it only keeps a record of what was played and when: sources
// keep their own time on the game clock, so nothing here runs per frame. The desktop host attaches a
// device that makes the sounds heard.

#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Runtime.h"

namespace Engine {

class AudioSource;
struct AudioClip;

struct PlayedSound {
    std::string clip;
    std::string source;  // the name of the source's object
    double time;         // game time of the Play
    float volume;
    bool muted;
    bool loop;
};

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    virtual void Play(const AudioSource& source, const AudioClip& clip) = 0;
    virtual void Stop(const AudioSource& source) = 0;
};

class AudioSystem : public FrameSystem {
public:
    AudioSystem();  // on the current runtime, for Runtime::System<AudioSystem>()
    explicit AudioSystem(Runtime& runtime);

    // Every Play of every source, in order (tests and the scenario driver read it).
    const std::vector<PlayedSound>& played() const { return played_; }
    int PlayCount(std::string_view clip) const;
    void ClearRecord() { played_.clear(); }

    // Not owned; nullptr (the default) keeps the output silent.
    void SetDevice(AudioDevice* device) { device_ = device; }
    AudioDevice* device() const { return device_; }

private:
    friend class AudioSource;
    void Started(const AudioSource& source, const AudioClip& clip);
    void Stopped(const AudioSource& source);

    Runtime& runtime_;
    std::vector<PlayedSound> played_;
    AudioDevice* device_ = nullptr;
};

}  // namespace Engine
