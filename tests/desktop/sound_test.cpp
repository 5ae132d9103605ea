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
#include "platform/engine/Resources.h"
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

// Wraps mono samples as a 44100 Hz sound that is shared and const, the form in which Start takes
// them. The vector is moved in, not copied.
std::shared_ptr<const SoundSamples> Samples(std::vector<float> mono) {
    return std::make_shared<const SoundSamples>(SoundSamples{44100, std::move(mono)});
}

// Takes the mixer's next block of count samples. The buffer starts as silence, and each call
// carries on where the last one ended, so a test can split one sound across several calls.
std::vector<float> Mix(Desktop::Mixer& mixer, int count) {
    std::vector<float> out(static_cast<std::size_t>(count), 0.f);
    mixer.Mix(out.data(), count);
    return out;
}

TEST(Mixer, VoicesAddAtTheirVolumeAndEndWithTheirSamples) {
    Desktop::Mixer mixer;
    // Only the addresses matter: each stands for a source, telling the mixer whose voice is whose.
    // The values are never read.
    int a = 0, b = 0;
    mixer.Start(&a, Samples({0.5f, 0.5f, 0.5f}), 0.5f, false);
    mixer.Start(&b, Samples({0.1f, 0.2f}), 1.f, false);
    // First sample: 0.5 * 0.5 + 0.1 = 0.35; second: 0.25 + 0.2 = 0.45. The shorter voice has ended
    // by the third, leaving 0.25, and the fourth is silence.
    EXPECT_EQ(Mix(mixer, 4), (std::vector<float>{0.35f, 0.45f, 0.25f, 0.f}));
    EXPECT_EQ(mixer.voices(), 0u);  // both ran out and are gone
}

TEST(Mixer, ALoopWrapsAndAStopSilencesOnlyItsSource) {
    Desktop::Mixer mixer;
    int music = 0, effect = 0;
    mixer.Start(&music, Samples({0.1f, 0.2f}), 1.f, true);
    mixer.Start(&effect, Samples({0.3f, 0.3f, 0.3f, 0.3f, 0.3f}), 1.f, false);
    // The loop gives 0.1, 0.2, 0.1 under a steady 0.3. It stops one sample into its second round,
    // so the next block has to begin with 0.2.
    EXPECT_EQ(Mix(mixer, 3), (std::vector<float>{0.4f, 0.5f, 0.4f}));
    // The effect still has two samples left here, so only the stop can silence it; had it played
    // on, the next block would begin with 0.5.
    mixer.StopAll(&effect);
    EXPECT_EQ(Mix(mixer, 3), (std::vector<float>{0.2f, 0.1f, 0.2f}));
    EXPECT_EQ(mixer.voices(), 1u);
}

TEST(Mixer, TheSumIsClippedToFullScale) {
    Desktop::Mixer mixer;
    int a = 0, b = 0;
    mixer.Start(&a, Samples({0.8f, -0.8f}), 1.f, false);
    mixer.Start(&b, Samples({0.8f, -0.8f}), 1.f, false);
    // The sums are 1.6 and -1.6, one beyond each end of the range.
    EXPECT_EQ(Mix(mixer, 2), (std::vector<float>{1.f, -1.f}));
}

TEST(DiskAudio, TheMergeSoundPlayedBySourceReachesTheOutput) {
    // The process id keeps test processes running side by side from writing to the same file.
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("tesslin-disk-audio-" + std::to_string(::getpid()) + ".raw");
    // SDL reads these variables when audio is opened, so they must be set before the device is
    // made. They stay set for the rest of the process.
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "1", 1);
    Tesslin::Scenes::RegisterSounds();
    // Synthesized directly as the reference that the recorded output is compared with further
    // down.
    const SoundSamples merge = Tesslin::Scenes::SynthesizeClip("merge");
    ASSERT_FALSE(merge.mono.empty());

    {
        // Declared before the runtime, so it is destroyed after it. The block around both ends
        // before the file is read, so the device is gone by then.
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
        // A voice is gone once its last samples are mixed, which can be before they are written;
        // the extra wait lets the driver put out that last buffer.
        SDL_Delay(50);
        EXPECT_EQ(device->mixer().voices(), 0u);
        runtime.System<AudioSystem>().SetDevice(nullptr);
    }

    // The file is raw floats with no header, so its size gives the number of samples.
    std::vector<float> out(std::filesystem::file_size(file) / sizeof(float));
    std::ifstream(file, std::ios::binary)
        .read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(out.size() * sizeof(float)));
    // Removed before the checks, since a failing ASSERT returns at once and would leave the file
    // behind.
    std::filesystem::remove(file);
    // The clip starts at the first sound of the file and follows at half volume, sample for sample.
    auto first = std::find_if(out.begin(), out.end(), [](float s) { return s != 0.f; });
    ASSERT_NE(first, out.end()) << "nothing was heard";
    // The output begins with however much silence passed before Play, and the clip may itself open
    // with zeros. Matching the first non-zero sample of each lines them up: if the file's is at
    // 1002 and the clip's at 2, the clip began at 1000.
    std::size_t start = static_cast<std::size_t>(first - out.begin());
    std::size_t lead = static_cast<std::size_t>(
        std::find_if(merge.mono.begin(), merge.mono.end(), [](float s) { return s != 0.f; }) - merge.mono.begin());
    // Both are unsigned, so without this check the subtraction could wrap around to a huge index.
    ASSERT_GE(start, lead);
    start -= lead;
    // Keeps the loop below from reading past the end of a recording that was cut short.
    ASSERT_GE(out.size(), start + merge.mono.size());
    int off = 0;
    for (std::size_t i = 0; i < merge.mono.size(); ++i)
        if (std::fabs(out[start + i] - 0.5f * merge.mono[i]) > 1e-6f) ++off;
    EXPECT_EQ(off, 0) << "samples that differ from the merge clip at half volume";
}

// Held (a full-screen ad is up), the device plays nothing: a clip played just before waits where it
// is, however long the hold, and plays out once let go.
TEST(DiskAudio, AHeldDeviceKeepsItsVoicesWaiting) {
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("tesslin-disk-hold-" + std::to_string(::getpid()) + ".raw");
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "1", 1);
    Tesslin::Scenes::RegisterSounds();
    // The clip's real length, taken from its sample count, sets how long the hold must last.
    const double clipSeconds = static_cast<double>(Tesslin::Scenes::SynthesizeClip("merge").mono.size()) / 44100.0;
    {
        auto device = std::make_unique<Desktop::SdlAudioDevice>();
        SceneRegistry scenes;
        AudioSource* source = nullptr;
        scenes.Add(0, "sound", [&] {
            source = GameObject::Create("Gameplay")->AddComponent<AudioSource>();
            source->playOnAwake = false;
            source->clip = AudioClip::Make("merge", 0.45f);
        });
        Runtime runtime(scenes);
        runtime.System<AudioSystem>().SetDevice(device.get());
        runtime.LoadScene(0);
        runtime.Frame(1.f / 60.f);
        ASSERT_NE(source, nullptr);
        // Held before Play, so that not one sample of the clip is mixed before the hold.
        device->Hold(true);
        source->Play();
        // 200 ms longer than the whole clip: without the hold the voice would have run out by now,
        // so a voice still there shows that it waited.
        SDL_Delay(static_cast<uint32_t>(clipSeconds * 1000.0) + 200);
        EXPECT_EQ(device->mixer().voices(), 1u) << "the clip played on while the device was held";
        device->Hold(false);
        for (int i = 0; i < 400 && device->mixer().voices() > 0; ++i)
            SDL_Delay(5);
        EXPECT_EQ(device->mixer().voices(), 0u) << "the clip did not play out once let go";
        runtime.System<AudioSystem>().SetDevice(nullptr);
    }
    std::filesystem::remove(file);
}

TEST(Mixer, ADelayedVoiceWaitsItsSamplesAcrossBlocks) {
    Desktop::Mixer mixer;
    int a = 0;
    // The last argument delays the voice by three samples. The first block uses up two of them,
    // and the second begins with the one left over, then plays 0.5 and 0.25.
    mixer.Start(&a, Samples({0.5f, 0.25f}), 1.f, false, 3);
    EXPECT_EQ(Mix(mixer, 2), (std::vector<float>{0.f, 0.f}));
    EXPECT_EQ(Mix(mixer, 3), (std::vector<float>{0.f, 0.5f, 0.25f}));
    EXPECT_EQ(mixer.voices(), 0u);
}

// A scenario drawn in a window hears its sound on the simulated clock: the blocks taken after each
// frame, end to end, are the mix at the frames' times, whatever their lengths; a relaunch goes on
// where the last one's sound ended, without its voices.
class ClockedSound : public ::testing::Test {
protected:
    static constexpr int kRate = Desktop::ClockedMixer::kRate;
    static constexpr std::size_t kBlip = 3000;

    // Both sounds are constant, so the value expected at a sample depends only on which voices are
    // playing, not on how far into them it falls.
    void SetUp() override {
        Resources::Register<SoundSource>("test-blip", SoundSource{[] {
                                             return SoundSamples{kRate, std::vector<float>(kBlip, 0.25f)};
                                         }});
        Resources::Register<SoundSource>("test-hum", SoundSource{[] {
                                             return SoundSamples{kRate, std::vector<float>(100, 0.125f)};
                                         }});
    }
    // A launch with a blip source and a looping hum (not started).
    std::unique_ptr<Runtime> Launch() {
        // Starts from an empty registry, because a second launch adds scene 0 again.
        scenes_ = SceneRegistry{};
        scenes_.Add(0, "sound", [&] {
            blip_ = GameObject::Create("Blip")->AddComponent<AudioSource>();
            blip_->playOnAwake = false;
            blip_->volume = 0.5f;
            blip_->clip = AudioClip::Make("test-blip", static_cast<float>(kBlip) / kRate);
            hum_ = GameObject::Create("Hum")->AddComponent<AudioSource>();
            hum_->playOnAwake = false;
            hum_->loop = true;
            hum_->clip = AudioClip::Make("test-hum", 100.f / kRate);
        });
        auto runtime = std::make_unique<Runtime>(scenes_);
        runtime->System<AudioSystem>().SetDevice(&mixer_);
        // The new runtime's clock starts over, so the mixer is restarted with it, before the scene
        // loads. heard_ is left alone and goes on collecting across launches.
        mixer_.Restart();
        runtime->LoadScene(0);
        return runtime;
    }
    // The runtime goes first, as it moves the clock; the mixer then fills in the sound up to the
    // new time. The block is copied at once into heard_.
    void Frame(Runtime& runtime, float seconds) {
        runtime.Frame(seconds);
        const std::vector<float>& block = mixer_.MixUntil(runtime.clock.unscaledTime);
        heard_.insert(heard_.end(), block.begin(), block.end());
    }
    // Rounds a whole time rather than each frame's length, so rounding errors do not add up over
    // uneven frames.
    static std::size_t SampleAt(double seconds) { return static_cast<std::size_t>(std::llround(seconds * kRate)); }

    // Belongs to the fixture, so it outlives the runtimes that the tests hold as locals and
    // carries on from one launch to the next.
    Desktop::ClockedMixer mixer_;
    SceneRegistry scenes_;
    AudioSource* blip_ = nullptr;
    AudioSource* hum_ = nullptr;
    std::vector<float> heard_;
};

TEST_F(ClockedSound, AClipStartsAtTheSampleOfTheTimeItWasPlayedAt) {
    auto runtime = Launch();
    // Frames of uneven lengths, as `frame-time` lines or a capped slow frame give them.
    for (float seconds : {1.f / 60.f, 1.f / 20.f, 1.f / 3.f, 1.f / 30.f})
        Frame(*runtime, seconds);
    // Everything up to this time has already been mixed, so the blip has to begin with the first
    // sample of the next block.
    const double playedAt = runtime->clock.unscaledTime;
    blip_->Play();
    for (int i = 0; i < 10; ++i)
        Frame(*runtime, i % 2 ? 1.f / 60.f : 0.045f);
    ASSERT_EQ(heard_.size(), SampleAt(runtime->clock.unscaledTime)) << "the sound is not as long as the run";
    const std::size_t start = SampleAt(playedAt);
    // The run must outlast the blip, so that its end is checked as well as its start.
    ASSERT_GT(heard_.size(), start + kBlip);
    int off = 0;
    for (std::size_t i = 0; i < heard_.size(); ++i) {
        // 0.25 at volume 0.5 is 0.125, exact in a float, so the samples can be compared with !=.
        const float expected = i >= start && i < start + kBlip ? 0.125f : 0.f;
        off += heard_[i] != expected;
    }
    EXPECT_EQ(off, 0) << "samples off the blip at half volume from sample " << start;
}

TEST_F(ClockedSound, ARelaunchGoesOnWhereTheLastSoundEndedWithoutItsVoices) {
    auto first = Launch();
    Frame(*first, 0.1f);
    hum_->Play();
    Frame(*first, 0.1f);
    const std::size_t ended = heard_.size();
    EXPECT_EQ(ended, SampleAt(0.2));
    EXPECT_EQ(heard_.back(), 0.125f);  // the hum goes on to the end of the first launch
    // The first runtime was built on scenes_, which Launch replaces, so it has to go before the
    // second launch.
    first.reset();
    auto second = Launch();
    Frame(*second, 0.05f);
    const double playedAt = second->clock.unscaledTime;
    blip_->Play();
    Frame(*second, 0.1f);
    ASSERT_EQ(heard_.size(), ended + SampleAt(second->clock.unscaledTime));
    // The second launch's clock counts from zero, so its times are offset by the samples already
    // heard.
    const std::size_t start = ended + SampleAt(playedAt);
    // Silence expected before the blip is what shows the hum did not survive: it loops, so it
    // would still be adding 0.125 here.
    for (std::size_t i = ended; i < heard_.size(); ++i)
        ASSERT_EQ(heard_[i], i >= start && i < start + kBlip ? 0.125f : 0.f)
            << "at sample " << i - ended << " of the second launch";
}

}  // namespace
}  // namespace DesktopTest
