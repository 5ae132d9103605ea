/*
 * Turns the engine's Play and Stop calls into voices that one mutex-guarded mixer sums into mono
 * float blocks. The mix leaves in one of two ways: SDL's callback pulls it, or the host pushes it
 * into SDL's queue up to a given simulated time. In the pushed case base_ and mixed_ count
 * samples, and the gap between them and the clock becomes a new voice's delay. Restart has to run
 * before a new launch plays anything, since it ties that launch's time zero to the samples already
 * mixed.
 */
#include "platform/host/desktop/SdlAudio.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "platform/engine/GameObject.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/audio/AudioClip.h"
#include "platform/engine/audio/AudioSource.h"

namespace Engine::Desktop {

void Mixer::Start(const void* source, std::shared_ptr<const SoundSamples> samples, float volume, bool loop,
                  std::size_t delay) {
    std::lock_guard lock(mutex_);
    voices_.push_back(Voice{source, std::move(samples), volume, loop, delay});
}

void Mixer::StopAll(const void* source) {
    std::lock_guard lock(mutex_);
    std::erase_if(voices_, [&](const Voice& v) { return v.source == source; });
}

std::size_t Mixer::voices() const {
    std::lock_guard lock(mutex_);
    return voices_.size();
}

// Adds to what `out` already holds, so callers hand in a zeroed buffer, as Callback and MixUntil
// do.
void Mixer::Mix(float* out, int count) {
    std::lock_guard lock(mutex_);
    for (Voice& v : voices_) {
        const std::vector<float>& mono = v.samples->mono;
        int i = 0;
        // A delay can outlast a block: with 1500 left and 1024 samples asked for, this block stays
        // silent and the next one starts the clip at index 476.
        for (; i < count && v.delay > 0; ++i)
            --v.delay;
        for (; i < count && !mono.empty(); ++i) {
            if (v.position >= mono.size()) {
                if (!v.loop) break;
                v.position = 0;
            }
            out[i] += mono[v.position++] * v.volume;
        }
    }
    // Looping voices stay until a stop call removes them, even when their position sits at the
    // end, because the wrap happens on the next sample read.
    std::erase_if(voices_, [](const Voice& v) { return !v.loop && v.position >= v.samples->mono.size(); });
    // Clamped only after all voices are summed, so 0.7 and 0.6 together give 1 rather than 1.3.
    for (int i = 0; i < count; ++i)
        out[i] = std::clamp(out[i], -1.f, 1.f);
}

void Mixer::StopEverything() {
    std::lock_guard lock(mutex_);
    voices_.clear();
}

namespace {

// Opens the default output for mono floats at 44.1 kHz, pulled by `callback` or, without one,
// fed by SDL_QueueAudio.
uint32_t OpenOutput(SDL_AudioCallback callback, void* self) {
    // ClockedAudioDevice has already started audio when it calls this; starting it again would
    // raise SDL's count beyond the one quit in its destructor.
    if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        throw std::runtime_error(std::string("no audio: ") + SDL_GetError());
    SDL_AudioSpec want{}, have{};
    want.freq = ClockedMixer::kRate;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 1024;
    want.callback = callback;
    want.userdata = self;
    const uint32_t device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device == 0) {
        // Copied before the quit, which may change SDL's error text.
        std::string why = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        throw std::runtime_error("no sound device: " + why);
    }
    // SDL opens a device paused, so nothing plays until this call.
    SDL_PauseAudioDevice(device, 0);
    return device;
}

}  // namespace

SdlAudioDevice::SdlAudioDevice() { device_ = OpenOutput(&SdlAudioDevice::Callback, this); }

SdlAudioDevice::~SdlAudioDevice() {
    // Closing ends the callbacks while mixer_, a base class member, still exists.
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioDevice::Hold(bool held) {
    if (held == held_) return;
    held_ = held;
    SDL_PauseAudioDevice(device_, held ? 1 : 0);
}

void SdlAudioDevice::Callback(void* self, unsigned char* stream, int bytes) {
    std::memset(stream, 0, static_cast<std::size_t>(bytes));
    static_cast<SdlAudioDevice*>(self)->mixer_.Mix(reinterpret_cast<float*>(stream),
                                                   bytes / static_cast<int>(sizeof(float)));
}

void MixedAudioDevice::Play(const AudioSource& source, const AudioClip& clip) {
    mixer_.StopAll(&source);  // a source plays one clip at a time
    if (source.mute || source.volume <= 0.f) return;
    auto it = clips_.find(clip.name);
    // A clip without a usable SoundSource is cached as empty samples, so the lookup is not
    // repeated and later plays stay silent.
    if (it == clips_.end()) {
        const SoundSource* made = Resources::Load<SoundSource>(clip.name);
        auto samples = std::make_shared<SoundSamples>(made && made->make ? made->make() : SoundSamples{});
        it = clips_.emplace(clip.name, std::move(samples)).first;
    }
    if (it->second->mono.empty()) return;
    mixer_.Start(&source, it->second, source.volume, source.loop, StartDelay(source));
}

void MixedAudioDevice::Stop(const AudioSource& source) { mixer_.StopAll(&source); }

ClockedAudioDevice::ClockedAudioDevice() {
    if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        throw std::runtime_error(std::string("no audio: ") + SDL_GetError());
    // The driver is known only once audio has started, hence the check after the init.
    if (const char* driver = SDL_GetCurrentAudioDriver(); driver && std::strcmp(driver, "dummy") == 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        throw std::runtime_error("the dummy audio driver plays nothing");
    }
    device_ = OpenOutput(nullptr, nullptr);
}

ClockedAudioDevice::~ClockedAudioDevice() {
    for (int waited = 0; waited < 1000 && SDL_GetQueuedAudioSize(device_) > 0; ++waited)
        SDL_Delay(1);
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void ClockedMixer::Restart() {
    mixer_.StopEverything();
    base_ = mixed_;
}

std::size_t ClockedMixer::StartDelay(const AudioSource& source) {
    const double now = source.gameObject()->runtime().clock.unscaledTime;
    // With base_ 0, mixed_ 44100 and the clock at 1.02 s, `at` is 44982 and the delay 882 samples.
    const uint64_t at = base_ + static_cast<uint64_t>(std::llround(std::max(now, 0.0) * kRate));
    return at > mixed_ ? static_cast<std::size_t>(at - mixed_) : 0;
}

const std::vector<float>& ClockedMixer::MixUntil(double unscaledTime) {
    const uint64_t due = base_ + static_cast<uint64_t>(std::llround(std::max(unscaledTime, 0.0) * kRate));
    // Computed from absolute time, so rounding does not build up over frames; a clock that steps
    // back yields an empty block and leaves mixed_ alone.
    block_.assign(due > mixed_ ? static_cast<std::size_t>(due - mixed_) : 0, 0.f);
    if (!block_.empty()) mixer_.Mix(block_.data(), static_cast<int>(block_.size()));
    mixed_ = std::max(mixed_, due);
    return block_;
}

void ClockedAudioDevice::Advance(double unscaledTime) {
    const std::vector<float>& block = MixUntil(unscaledTime);
    if (!block.empty()) SDL_QueueAudio(device_, block.data(), static_cast<uint32_t>(block.size() * sizeof(float)));
    // In bytes, as SDL reports its queue: 0.1 s is 4410 samples, or 17640 bytes.
    const auto lead = static_cast<uint32_t>(kLead * kRate * sizeof(float));
    // Bounded, so that a device that stopped playing cannot hang the run.
    for (int waited = 0; waited < 2000 && SDL_GetQueuedAudioSize(device_) > lead; ++waited)
        SDL_Delay(1);
}

}  // namespace Engine::Desktop
