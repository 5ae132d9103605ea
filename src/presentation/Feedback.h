#pragma once
// What the game shows and plays when something happens: particle bursts, sounds (when the player
// has sound on), haptic pulses. Every single instance is optional: a test may build without one.

#include "platform/engine/GameObject.h"
#include "presentation/SoundManager.h"

namespace Tesslin::Feedback {

// A particle object plays its burst when it is shown. One that is still shown from an earlier
// burst would not play again, so it is hidden first.
inline void ShowBurst(const Engine::Ref<Engine::GameObject>& effect) {
    Engine::GameObject* object = effect.Get();
    if (!object) return;
    if (object->activeSelf()) object->SetActive(false);
    object->SetActive(true);
}

inline void SetShown(const Engine::Ref<Engine::GameObject>& object, bool shown) {
    if (Engine::GameObject* o = object.Get()) o->SetActive(shown);
}

inline void PlaySound(SoundType sound) {
    if (SoundManager::IsSoundOn() && SoundManager::instance) SoundManager::instance->PlayAudio(sound);
}

inline void HapticPulse() {
    if (SoundManager::instance) SoundManager::instance->Vibrate();
}

}  // namespace Tesslin::Feedback
