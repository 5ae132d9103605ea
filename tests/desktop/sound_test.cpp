// Sounds: the mixer's voices (volume, loops, stops, ends), and a clip played through an engine
// audio source reaching SDL's disk audio driver sample for sample.

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/audio/AudioClip.h"
#include "platform/engine/audio/AudioSource.h"
#include "platform/engine/audio/AudioSystem.h"
#include "platform/host/desktop/SdlAudio.h"
#include "scenes/Sounds.h"

namespace DesktopTest {
namespace {

using namespace Engine;

std::shared_ptr<const SoundSamples> Samples(std::vector<float> mono) {
    return std::make_shared<const SoundSamples>(SoundSamples{44100, std::move(mono)});
}

std::vector<float> Mix(Desktop::Mixer& mixer, int count) {
    std::vector<float> out(static_cast<std::size_t>(count), 0.f);
    mixer.Mix(out.data(), count);
    return out;
}

TEST(Mixer, VoicesAddAtTheirVolumeAndEndWithTheirSamples) {
    Desktop::Mixer mixer;
    int a = 0, b = 0;
    mixer.Start(&a, Samples({0.5f, 0.5f, 0.5f}), 0.5f, false);
    mixer.Start(&b, Samples({0.1f, 0.2f}), 1.f, false);
    EXPECT_EQ(Mix(mixer, 4), (std::vector<float>{0.35f, 0.45f, 0.25f, 0.f}));
    EXPECT_EQ(mixer.voices(), 0u);  // both ran out and are gone
}

TEST(Mixer, ALoopWrapsAndAStopSilencesOnlyItsSource) {
    Desktop::Mixer mixer;
    int music = 0, effect = 0;
    mixer.Start(&music, Samples({0.1f, 0.2f}), 1.f, true);
    mixer.Start(&effect, Samples({0.3f, 0.3f, 0.3f, 0.3f, 0.3f}), 1.f, false);
    EXPECT_EQ(Mix(mixer, 3), (std::vector<float>{0.4f, 0.5f, 0.4f}));
    mixer.StopAll(&effect);
    EXPECT_EQ(Mix(mixer, 3), (std::vector<float>{0.2f, 0.1f, 0.2f}));
    EXPECT_EQ(mixer.voices(), 1u);
}

TEST(Mixer, TheSumIsClippedToFullScale) {
    Desktop::Mixer mixer;
    int a = 0, b = 0;
    mixer.Start(&a, Samples({0.8f, -0.8f}), 1.f, false);
    mixer.Start(&b, Samples({0.8f, -0.8f}), 1.f, false);
    EXPECT_EQ(Mix(mixer, 2), (std::vector<float>{1.f, -1.f}));
}

TEST(DiskAudio, TheMergeSoundPlayedBySourceReachesTheOutput) {
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("tesslin-disk-audio-" + std::to_string(::getpid()) + ".raw");
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "1", 1);
    Tesslin::Scenes::RegisterSounds();
    const SoundSamples merge = Tesslin::Scenes::SynthesizeClip("merge");
    ASSERT_FALSE(merge.mono.empty());

    {
        auto device = std::make_unique<Desktop::SdlAudioDevice>();
        SceneRegistry scenes;
        AudioSource* source = nullptr;
        scenes.Add(0, "sound", [&] {
            source = GameObject::Create("Gameplay")->AddComponent<AudioSource>();
            source->playOnAwake = false;
            source->volume = 0.5f;
            source->clip = AudioClip::Make("merge", 0.45f);
        });
        Runtime runtime(scenes);
        runtime.System<AudioSystem>().SetDevice(device.get());
        runtime.LoadScene(0);
        runtime.Frame(1.f / 60.f);
        ASSERT_NE(source, nullptr);
        source->Play();
        // The disk driver writes a buffer every millisecond: wait until the clip has gone through.
        for (int i = 0; i < 400 && device->mixer().voices() > 0; ++i)
            SDL_Delay(5);
        SDL_Delay(50);
        EXPECT_EQ(device->mixer().voices(), 0u);
        runtime.System<AudioSystem>().SetDevice(nullptr);
    }

    std::vector<float> out(std::filesystem::file_size(file) / sizeof(float));
    std::ifstream(file, std::ios::binary)
        .read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(out.size() * sizeof(float)));
    std::filesystem::remove(file);
    // The clip starts at the first sound of the file and follows at half volume, sample for sample.
    auto first = std::find_if(out.begin(), out.end(), [](float s) { return s != 0.f; });
    ASSERT_NE(first, out.end()) << "nothing was heard";
    std::size_t start = static_cast<std::size_t>(first - out.begin());
    std::size_t lead = static_cast<std::size_t>(
        std::find_if(merge.mono.begin(), merge.mono.end(), [](float s) { return s != 0.f; }) - merge.mono.begin());
    ASSERT_GE(start, lead);
    start -= lead;
    ASSERT_GE(out.size(), start + merge.mono.size());
    int off = 0;
    for (std::size_t i = 0; i < merge.mono.size(); ++i)
        if (std::fabs(out[start + i] - 0.5f * merge.mono[i]) > 1e-6f) ++off;
    EXPECT_EQ(off, 0) << "samples that differ from the merge clip at half volume";
}

}  // namespace
}  // namespace DesktopTest
