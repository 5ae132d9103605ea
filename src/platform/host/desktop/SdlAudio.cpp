#include "platform/host/desktop/SdlAudio.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "platform/engine/Resources.h"
#include "platform/engine/audio/AudioClip.h"
#include "platform/engine/audio/AudioSource.h"

namespace Engine::Desktop {

void Mixer::Start(const void* source, std::shared_ptr<const SoundSamples> samples, float volume, bool loop) {
    std::lock_guard lock(mutex_);
    voices_.push_back(Voice{source, std::move(samples), volume, loop});
}

void Mixer::StopAll(const void* source) {
    std::lock_guard lock(mutex_);
    std::erase_if(voices_, [&](const Voice& v) { return v.source == source; });
}

std::size_t Mixer::voices() const {
    std::lock_guard lock(mutex_);
    return voices_.size();
}

void Mixer::Mix(float* out, int count) {
    std::lock_guard lock(mutex_);
    for (Voice& v : voices_) {
        const std::vector<float>& mono = v.samples->mono;
        for (int i = 0; i < count && !mono.empty(); ++i) {
            if (v.position >= mono.size()) {
                if (!v.loop) break;
                v.position = 0;
            }
            out[i] += mono[v.position++] * v.volume;
        }
    }
    std::erase_if(voices_, [](const Voice& v) { return !v.loop && v.position >= v.samples->mono.size(); });
    for (int i = 0; i < count; ++i)
        out[i] = std::clamp(out[i], -1.f, 1.f);
}

SdlAudioDevice::SdlAudioDevice() {
    if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        throw std::runtime_error(std::string("no audio: ") + SDL_GetError());
    SDL_AudioSpec want{}, have{};
    want.freq = 44100;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 1024;
    want.callback = &SdlAudioDevice::Callback;
    want.userdata = this;
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        std::string why = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        throw std::runtime_error("no sound device: " + why);
    }
    SDL_PauseAudioDevice(device_, 0);
}

SdlAudioDevice::~SdlAudioDevice() {
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudioDevice::Callback(void* self, unsigned char* stream, int bytes) {
    std::memset(stream, 0, static_cast<std::size_t>(bytes));
    static_cast<SdlAudioDevice*>(self)->mixer_.Mix(reinterpret_cast<float*>(stream),
                                                   bytes / static_cast<int>(sizeof(float)));
}

void SdlAudioDevice::Play(const AudioSource& source, const AudioClip& clip) {
    mixer_.StopAll(&source);  // a source plays one clip at a time
    if (source.mute || source.volume <= 0.f) return;
    auto it = clips_.find(clip.name);
    if (it == clips_.end()) {
        const SoundSource* made = Resources::Load<SoundSource>(clip.name);
        auto samples = std::make_shared<SoundSamples>(made && made->make ? made->make() : SoundSamples{});
        it = clips_.emplace(clip.name, std::move(samples)).first;
    }
    if (it->second->mono.empty()) return;
    mixer_.Start(&source, it->second, source.volume, source.loop);
}

void SdlAudioDevice::Stop(const AudioSource& source) { mixer_.StopAll(&source); }

}  // namespace Engine::Desktop
