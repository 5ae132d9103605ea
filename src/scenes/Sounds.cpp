/*
 * Builds sound clips as arithmetic on sample buffers, with no audio files involved. Each clip
 * sizes a Tape in seconds, adds overlapping tones and noise bursts into it, and ends with Take,
 * which limits the level and hands the buffer over. RegisterSounds ties every clip name to a
 * callback that runs SynthesizeClip for it. Pitches are mostly given as semitones from A4 and
 * turned into Hz by Note.
 */
#include "scenes/Sounds.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "platform/engine/Resources.h"

namespace Tesslin::Scenes {

using namespace Engine;

namespace {

constexpr int kRate = 44100;
constexpr float kTau = 2.f * std::numbers::pi_v<float>;

// A small synthesizer: notes with an attack-decay envelope written into a buffer, mixed.
class Tape {
public:
    // The buffer's length is fixed here and starts silent; Tone and Noise add to it and drop
    // whatever would run past its end.
    explicit Tape(float seconds) : samples_(static_cast<std::size_t>(seconds * kRate), 0.f) {}

    // A tone from `from` Hz gliding to `to` Hz, starting at `at` seconds, lasting `length`.
    // `shape` 0 is a sine, 1 a soft square (odd harmonics), 2 a triangle.
    void Tone(float at, float length, float from, float to, float volume, int shape = 0, float attack = 0.005f) {
        const std::size_t start = static_cast<std::size_t>(at * kRate);
        const std::size_t count = static_cast<std::size_t>(length * kRate);
        float phase = 0.f;
        for (std::size_t i = 0; i < count && start + i < samples_.size(); ++i) {
            const float t = static_cast<float>(i) / kRate;
            const float f = from + (to - from) * (t / length);
            // Phase is accumulated step by step rather than computed from t, so a gliding pitch
            // stays continuous and does not click.
            phase += kTau * f / kRate;
            float v;
            if (shape == 1)
                v = std::sin(phase) + std::sin(3.f * phase) / 3.f + std::sin(5.f * phase) / 5.f;
            else if (shape == 2)
                v = 2.f / std::numbers::pi_v<float> * std::asin(std::sin(phase));
            else
                v = std::sin(phase);
            // The linear attack avoids a click at the start, and the decay falls to e^-4, about 2%
            // of full level, by the end of the tone, so cutting it off there is barely heard.
            const float envelope = std::min(1.f, t / attack) * std::exp(-4.f * t / length);
            samples_[start + i] += v * envelope * volume;
        }
    }
    // A burst of noise through a simple low-pass, for hits and whooshes.
    void Noise(float at, float length, float volume, float smoothing, uint32_t seed = 1) {
        const std::size_t start = static_cast<std::size_t>(at * kRate);
        const std::size_t count = static_cast<std::size_t>(length * kRate);
        float low = 0.f;
        for (std::size_t i = 0; i < count && start + i < samples_.size(); ++i) {
            seed = seed * 1664525u + 1013904223u;
            // The upper 24 bits fit a float exactly; dividing by 2^24 gives 0 up to but not
            // including 1, which is then stretched to -1 … 1. The same seed gives the same noise
            // each time.
            const float white = static_cast<float>(seed >> 8) / static_cast<float>(1u << 24) * 2.f - 1.f;
            // A smoothing of 1 would pass the noise unchanged; small values such as 0.05 follow it
            // slowly, which makes it both duller and quieter.
            low += (white - low) * smoothing;
            const float t = static_cast<float>(i) / kRate;
            samples_[start + i] += low * std::exp(-5.f * t / length) * volume;
        }
    }

    // Call this last: it moves the buffer out of the tape.
    SoundSamples Take() {
        // Keep the loudest peak under full scale.
        float peak = 0.f;
        for (float s : samples_)
            peak = std::max(peak, std::fabs(s));
        // Quieter clips keep their level. A mix peaking at 1.2 is scaled by 0.75, which brings it
        // down to 0.9 and keeps its balance.
        if (peak > 0.9f)
            for (float& s : samples_)
                s *= 0.9f / peak;
        return SoundSamples{kRate, std::move(samples_)};
    }

private:
    std::vector<float> samples_;
};

// Twelve semitones double the frequency: 0 gives 440 Hz, 12 gives 880 Hz and 3 gives about 523 Hz,
// the C above A4.
float Note(int semitonesFromA4) { return 440.f * std::exp2(static_cast<float>(semitonesFromA4) / 12.f); }

SoundSamples Music() {
    // Four bars of a bright I–V–vi–IV in C, eight seconds, looped by the source.
    const float bar = 2.f;
    Tape tape(4 * bar);
    const int chords[4][3] = {{-9, -5, -2}, {-14, -10, -7}, {-12, -9, -5}, {-16, -12, -9}};  // C, G, Am, F
    // Four quarter notes per bar, in the order of the chords above.
    const int melody[16] = {3, 7, 10, 7, 2, 5, 10, 5, 0, 3, 7, 3, -2, 0, 5, 3};
    for (int b = 0; b < 4; ++b) {
        for (int n : chords[b])
            tape.Tone(b * bar, bar, Note(n), Note(n), 0.08f, 2, 0.05f);
        // The bass plays the chord's root an octave down, struck again more softly at half bar.
        // For C that is -9 - 12 = -21, about 131 Hz.
        tape.Tone(b * bar, bar / 2, Note(chords[b][0] - 12), Note(chords[b][0] - 12), 0.16f, 0, 0.01f);
        tape.Tone(b * bar + bar / 2, bar / 2, Note(chords[b][0] - 12), Note(chords[b][0] - 12), 0.12f, 0, 0.01f);
        for (int q = 0; q < 4; ++q) {
            const int n = melody[b * 4 + q];
            // Bar 2, quarter 3 takes melody[11] and starts at 4 + 1.5 = 5.5 s. The last note ends
            // at 8 s, the tape's end, so the loop restarts after a decayed tail.
            tape.Tone(b * bar + q * bar / 4, bar / 4, Note(n), Note(n), 0.09f, 1);
        }
    }
    return tape.Take();
}

}  // namespace

// Each branch makes its tape at least as long as its last tone or burst, so the endings are not
// cut short. A name without a branch falls through to the empty result.
SoundSamples SynthesizeClip(const std::string& name) {
    if (name == "bg") return Music();
    if (name == "gold" || name == "cash") {  // coins: two bright pings
        Tape tape(name == "gold" ? 0.9f : 0.6f);
        tape.Tone(0.f, 0.25f, Note(15), Note(15), 0.5f);
        tape.Tone(0.08f, 0.5f, Note(22), Note(22), 0.5f);
        return tape.Take();
    }
    if (name == "click") {
        Tape tape(0.12f);
        tape.Tone(0.f, 0.06f, 1800.f, 1200.f, 0.5f);
        return tape.Take();
    }
    if (name == "pick") {  // a bullet lifted from its cell
        Tape tape(0.3f);
        tape.Tone(0.f, 0.15f, Note(3), Note(10), 0.5f, 2);
        return tape.Take();
    }
    if (name == "merge") {  // a rising chirp and a sparkle on top
        Tape tape(0.45f);
        // One octave up, from about 392 to 784 Hz; the glide is linear in Hz, not in semitones.
        tape.Tone(0.f, 0.2f, Note(-2), Note(10), 0.5f, 2);
        tape.Tone(0.12f, 0.3f, Note(15), Note(15), 0.35f);
        tape.Tone(0.18f, 0.27f, Note(22), Note(22), 0.3f);
        return tape.Take();
    }
    if (name == "discard") {  // a falling thud into the bin
        Tape tape(0.5f);
        tape.Tone(0.f, 0.35f, 300.f, 90.f, 0.6f, 2);
        tape.Noise(0.f, 0.25f, 0.3f, 0.08f, 7);
        return tape.Take();
    }
    if (name == "load") {
        Tape tape(0.35f);
        tape.Noise(0.f, 0.08f, 0.5f, 0.4f, 3);
        tape.Tone(0.05f, 0.2f, 500.f, 700.f, 0.4f, 1);
        return tape.Take();
    }
    if (name == "shoot") {
        Tape tape(0.7f);
        tape.Noise(0.f, 0.4f, 0.7f, 0.5f, 11);
        tape.Tone(0.f, 0.3f, 220.f, 60.f, 0.5f, 1);
        return tape.Take();
    }
    if (name == "brick") {
        Tape tape(0.2f);
        tape.Noise(0.f, 0.15f, 0.7f, 0.25f, 5);
        return tape.Take();
    }
    if (name == "open" || name == "panel") {  // a soft whoosh with a chime
        Tape tape(name == "open" ? 0.8f : 0.5f);
        tape.Noise(0.f, 0.35f, 0.25f, 0.05f, 9);
        tape.Tone(0.1f, 0.4f, Note(10), Note(10), 0.35f);
        return tape.Take();
    }
    if (name == "booster") {
        Tape tape(0.6f);
        tape.Tone(0.f, 0.5f, Note(-5), Note(19), 0.45f, 1);
        return tape.Take();
    }
    if (name == "levelComplete") {  // a rising arpeggio and a held chord
        Tape tape(2.4f);
        const int notes[] = {3, 7, 10, 15};
        // Arpeggio notes start 0.15 s apart and last 0.5 s, so they ring into each other and into
        // the chord at 0.7 s.
        for (int i = 0; i < 4; ++i)
            tape.Tone(0.15f * i, 0.5f, Note(notes[i]), Note(notes[i]), 0.4f, 2);
        for (int n : notes)
            tape.Tone(0.7f, 1.7f, Note(n), Note(n), 0.2f, 0, 0.02f);
        return tape.Take();
    }
    return {};
}

void RegisterSounds() {
    for (const char* name : {"bg", "gold", "cash", "click", "load", "shoot", "merge", "discard", "brick", "pick",
                             "open", "panel", "booster", "levelComplete"})
        Resources::Register<SoundSource>(name,
                                         SoundSource{[clip = std::string(name)] { return SynthesizeClip(clip); }});
}

}  // namespace Tesslin::Scenes
