#pragma once
// The game's music, sound effects and haptic pulses, each switchable and remembered.

#include <cstdint>
#include <memory>
#include <span>

#include "platform/engine/Inspector.h"
#include "platform/engine/MonoBehaviour.h"
#include "platform/engine/audio/AudioClip.h"
#include "platform/engine/audio/AudioSource.h"

namespace Tesslin {

enum class SoundType : int32_t {
    bgm = 0,
    gold = 1,
    cash = 2,
    click = 3,
    merge = 4,
    discard = 5,
    load = 6,
    shoot = 7,
    brick = 8,
    pick = 9,
    open = 10,
    panel = 11,
    booster = 12,
    levelComplete = 13,
};

std::span<const Engine::EnumName> EnumNames(SoundType);

using ClipRef = std::shared_ptr<const Engine::AudioClip>;

class SoundManager : public Engine::MonoBehaviour {
public:
    static inline Engine::Ref<SoundManager> instance;

    // Editor values: the clips and the six sources, each on its own object under the manager.
    ClipRef bg, gold, cash, click, load, shoot, merge, discard, brick, pick, open, panel, booster, levelComplete;
    Engine::Ref<Engine::AudioSource> ui, bgm, gifts, bricks, gunLoad, gameplay;

    // The saved switches ("IsSoundOn", "IsHapticsOn", both on by default).
    static bool IsSoundOn();
    static void SetIsSoundOn(bool value);
    static bool IsHapticsOn();
    static void SetIsHapticsOn(bool value);

    void PlaySound(SoundType soundType);
    void PlayAudio(SoundType soundType);
    ClipRef GetAudioClip(SoundType soundType) const;
    Engine::AudioSource* GetAudioSource(SoundType soundType);
    Engine::AudioSource* GetClone(Engine::AudioSource* source);
    void PlayBackgroundMusic();
    void Vibrate();

    void Inspect(Engine::Inspector& in) override;

protected:
    void Awake() override;
    void Start() override;
};

// Removes a temporary copy of an audio source once its sound has finished.
class DestroyAudioSource : public Engine::MonoBehaviour {
public:
    Engine::Ref<Engine::AudioSource> audioSource;

    void Inspect(Engine::Inspector& in) override;

protected:
    void Awake() override;
    void LateUpdate() override;
};

}  // namespace Tesslin
