#pragma once
// The runtime's sound output. Headless, it only keeps count of what was played, and a short record
// of the latest plays with their time and source: sources keep their own time on the game clock, so
// nothing here runs per frame. The desktop host attaches a device that makes the sounds heard.
//
// A long headless run plays sounds for hours of game time, so neither the counts nor the record grow
// with the number of plays: a count per clip name (what the scenario checks read, at constant cost)
// and the last kRecentPlays plays in a ring.

#include <array>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/engine/Runtime.h"

namespace Engine {

class AudioSource;
struct AudioClip;

struct PlayedSound {
    std::string clip;
    std::string source;  // the name of the source's object
    double time = 0.0;   // game time of the Play
    float volume = 1.f;
    bool muted = false;
    bool loop = false;
};

class AudioDevice {
public:
    virtual ~AudioDevice() = default;
    virtual void Play(const AudioSource& source, const AudioClip& clip) = 0;
    virtual void Stop(const AudioSource& source) = 0;
};

class AudioSystem : public FrameSystem {
public:
    static constexpr std::size_t kRecentPlays = 64;

    // The latest plays, oldest first: at most kRecentPlays of them.
    class RecentPlays {
    public:
        std::size_t size() const { return count_; }
        bool empty() const { return count_ == 0; }
        const PlayedSound& operator[](std::size_t i) const { return ring_[(first_ + i) % kRecentPlays]; }
        const PlayedSound& back() const { return (*this)[count_ - 1]; }

    private:
        friend class AudioSystem;
        PlayedSound& Push();
        void Clear() { first_ = count_ = 0; }
        std::array<PlayedSound, kRecentPlays> ring_;
        std::size_t first_ = 0, count_ = 0;
    };

    AudioSystem();  // on the current runtime, for Runtime::System<AudioSystem>()
    explicit AudioSystem(Runtime& runtime);

    const RecentPlays& played() const { return recent_; }
    // How often a clip of that name has been played since the system was made (or last cleared).
    int PlayCount(std::string_view clip) const;
    void ClearRecord();

    // Not owned; nullptr (the default) keeps the output silent.
    void SetDevice(AudioDevice* device) { device_ = device; }
    AudioDevice* device() const { return device_; }

private:
    friend class AudioSource;
    void Started(const AudioSource& source, const AudioClip& clip);
    void Stopped(const AudioSource& source);

    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };

    Runtime& runtime_;
    std::unordered_map<std::string, int, NameHash, std::equal_to<>> counts_;
    RecentPlays recent_;
    AudioDevice* device_ = nullptr;
};

}  // namespace Engine
