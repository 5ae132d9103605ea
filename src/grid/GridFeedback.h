#pragma once
// What the board shows and plays when something happens on it: particle bursts, sounds, haptic pulses.

#include "platform/engine/GameObject.h"
#include "presentation/SoundManager.h"

namespace Tesslin::GridFeedback {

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

}  // namespace Tesslin::GridFeedback
