#pragma once
// The samples of a clip, as render-agnostic data: mono floats in -1 … 1 at a sample rate. Scenes
// register a SoundSource under the clip's name (Resources::Register<SoundSource>("merge", …)); the
// source makes the samples when a sound device first plays the clip, so the headless host, which
// plays nothing, pays nothing for them.

#include <functional>
#include <vector>

namespace Engine {

struct SoundSamples {
    int rate = 44100;
    std::vector<float> mono;
};

struct SoundSource {
    std::function<SoundSamples()> make;
};

}  // namespace Engine
