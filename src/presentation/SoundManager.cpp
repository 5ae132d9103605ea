/*
 * Plays the game's sounds and music through audio sources held by one registered manager that
 * survives scene changes. PlaySound checks the saved sound flag, then PlayAudio picks a clip and a
 * source by sound type and starts it. Types sharing the ui or gameplay source get a temporary copy
 * when it is busy, which DestroyAudioSource removes once silent; the remaining types restart their
 * own source. Awake has to settle which manager is registered before Start begins the music.
 */
#include "presentation/SoundManager.h"

#include "game/SavedFlags.h"
#include "platform/engine/AppStatics.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneManager.h"
#include "platform/sdk/Haptics.h"

namespace Tesslin {

// Awake takes a filled reference for a rival and destroys the newcomer, so the reset has to empty
// it.
static const Engine::AppStatics::Reset kResetStatics{[] { SoundManager::instance = nullptr; }};

using namespace Engine;

std::span<const EnumName> EnumNames(SoundType) {
    // Static storage keeps the returned span valid after the call; a local array would leave it
    // dangling.
    static const EnumName names[] = {{0, "bgm"},     {1, "gold"},   {2, "cash"},     {3, "click"},         {4, "merge"},
                                     {5, "discard"}, {6, "load"},   {7, "shoot"},    {8, "brick"},         {9, "pick"},
                                     {10, "open"},   {11, "panel"}, {12, "booster"}, {13, "levelComplete"}};
    return names;
}

bool SoundManager::IsSoundOn() { return SavedFlag::Get("IsSoundOn", true); }
// Saves the choice without touching a source; PlayBackgroundMusic has to be called for the music
// to follow it.
void SoundManager::SetIsSoundOn(bool value) { SavedFlag::Set("IsSoundOn", value); }
bool SoundManager::IsHapticsOn() { return SavedFlag::Get("IsHapticsOn", true); }
void SoundManager::SetIsHapticsOn(bool value) { SavedFlag::Set("IsHapticsOn", value); }

void SoundManager::Awake() {
    // The first manager stays. A later one, such as the copy in a reloaded scene, removes its
    // whole object and returns before it can overwrite the reference.
    if (instance && instance.Get() != this) {
        Destroy(gameObject());
        return;
    }
    instance = this;
    DontDestroyOnLoad(gameObject());
}

void SoundManager::Start() {
    // A copy that destroyed itself at waking is still started in that frame; it plays nothing.
    if (instance.Get() != this) return;
    PlayBackgroundMusic();
}

void SoundManager::PlaySound(SoundType soundType) {
    if (IsSoundOn()) PlayAudio(soundType);
}

// Does not look at the sound flag, so callers check it first, as PlaySound and PlayBackgroundMusic
// do. An unset clip or source means silence, not an error.
void SoundManager::PlayAudio(SoundType soundType) {
    ClipRef clip = GetAudioClip(soundType);
    AudioSource* source = GetAudioSource(soundType);
    if (!clip || !source) return;
    // This matters for the sources handed out even while busy: a second brick sound cuts off the
    // first and starts over.
    if (source->isPlaying()) source->Stop();
    source->clip = clip;
    source->Play();
}

ClipRef SoundManager::GetAudioClip(SoundType soundType) const {
    switch (soundType) {
        case SoundType::bgm:
            // The clip is bg; the member named bgm is the source it plays on.
            return bg;
        case SoundType::gold:
            return gold;
        case SoundType::cash:
            return cash;
        case SoundType::click:
            return click;
        case SoundType::merge:
            return merge;
        case SoundType::discard:
            return discard;
        case SoundType::load:
            return load;
        case SoundType::shoot:
            return shoot;
        case SoundType::brick:
            return brick;
        case SoundType::pick:
            return pick;
        case SoundType::open:
            return open;
        case SoundType::panel:
            return panel;
        case SoundType::booster:
            return booster;
        case SoundType::levelComplete:
            return levelComplete;
    }
    // Reached only by a value outside the cases above; PlayAudio then plays nothing.
    return nullptr;
}

AudioSource* SoundManager::GetAudioSource(SoundType soundType) {
    // An idle source is used as it is, while a busy one is left to finish and a copy is returned.
    // A click during a cash sound therefore plays beside it, since both use ui.
    auto busyOrCopy = [this](const Ref<AudioSource>& group) -> AudioSource* {
        AudioSource* source = group.Get();
        if (!source) return nullptr;
        return source->isPlaying() ? GetClone(source) : source;
    };
    switch (soundType) {
        case SoundType::bgm:
            // Never copied, because a second source would lay the music over itself.
            return bgm.Get();
        case SoundType::gold:
        case SoundType::cash:
        case SoundType::click:
        case SoundType::open:
        case SoundType::panel:
            return busyOrCopy(ui);
        case SoundType::merge:
        case SoundType::discard:
        case SoundType::shoot:
        case SoundType::booster:
        case SoundType::levelComplete:
            return busyOrCopy(gameplay);
        // Loading, bricks and gifts each have their own source without copies, so quick repeats
        // replace one another instead of piling up.
        case SoundType::load:
            return gunLoad.Get();
        case SoundType::brick:
            return bricks.Get();
        case SoundType::pick:
            return gifts.Get();
    }
    return nullptr;
}

AudioSource* SoundManager::GetClone(AudioSource* source) {
    AudioSource* copy = source->CloneObject(transform());
    // Without this component each overlap would leave an object behind. It destroys a source that
    // is not playing at its LateUpdate, so the caller must start the copy at once, as PlayAudio
    // does.
    copy->gameObject()->AddComponent<DestroyAudioSource>();
    return copy;
}

void SoundManager::PlayBackgroundMusic() {
    // Calling this while the music plays restarts the track, because PlayAudio stops a busy source
    // first.
    if (IsSoundOn())
        PlayAudio(SoundType::bgm);
    else if (AudioSource* music = bgm.Get())
        music->Stop();
}

void SoundManager::Vibrate() {
    // Depends on the haptics flag alone, so muting the sound does not stop the pulses.
    if (IsHapticsOn()) Haptics::Current().SoftImpact();
}

void SoundManager::Inspect(Inspector& in) {
    in.Property("instance", [] { return instance; });
    in.Field("bg", bg);
    in.Field("gold", gold);
    in.Field("cash", cash);
    in.Field("click", click);
    in.Field("load", load);
    in.Field("shoot", shoot);
    in.Field("merge", merge);
    in.Field("discard", discard);
    in.Field("brick", brick);
    in.Field("pick", pick);
    in.Field("open", open);
    in.Field("panel", panel);
    in.Field("booster", booster);
    in.Field("levelComplete", levelComplete);
    in.Field("ui", ui);
    in.Field("bgm", bgm);
    in.Field("gifts", gifts);
    in.Field("bricks", bricks);
    in.Field("gunLoad", gunLoad);
    in.Field("gameplay", gameplay);
    in.Property("IsSoundOn", [] { return IsSoundOn(); });
    in.Property("IsHapticsOn", [] { return IsHapticsOn(); });
    in.Property("copies", [this] {
        int n = 0;
        // Copies are told from the manager's other children by their DestroyAudioSource component.
        for (Transform* child : transform()->children())
            if (child->gameObject()->GetComponent<DestroyAudioSource>()) ++n;
        return n;
    });
    in.Operation("PlayBackgroundMusic", [this] { PlayBackgroundMusic(); });
    in.Operation("Vibrate", [this] { Vibrate(); });
}

// If the object has no source, the reference stays empty and LateUpdate treats the sound as
// finished.
void DestroyAudioSource::Awake() { audioSource = gameObject()->GetComponent<AudioSource>(); }

void DestroyAudioSource::LateUpdate() {
    // Checked after the frame's updates; a copy lives exactly as long as its sound.
    if (!audioSource || !audioSource->isPlaying()) Destroy(gameObject());
}

void DestroyAudioSource::Inspect(Inspector& in) { in.Field("audioSource", audioSource); }

}  // namespace Tesslin
