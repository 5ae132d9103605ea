/*
 * Steps a new player from merging to buying to shooting: each event handler hides the previous
 * step's hints and shows the next ones, and the first shot saves a flag that makes Start and the
 * first two handlers return at once. No step number is stored, so the order rests on when the
 * handlers are called. The trigger class at the end asks for the collect reward whenever its
 * object is enabled.
 */
#include "game/TutorialScript.h"

#include "game/MissionsManager.h"
#include "game/SavedFlags.h"
#include "grid/BulletsGrid.h"
#include "platform/engine/AppStatics.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Inspector.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/animation/Animation.h"
#include "presentation/CurrencyManager.h"
#include "presentation/Feedback.h"
#include "presentation/SoundManager.h"

namespace Tesslin {

static const Engine::AppStatics::Reset kResetStatics{[] { TutorialScript::Instance = nullptr; }};

using namespace Engine;

namespace {

using Feedback::SetShown;

// The using-declaration above puts the single-object version in this same scope; without it this
// overload would hide it from the call in the loop.
void SetShown(const std::vector<Ref<GameObject>>& objects, bool shown) {
    for (const Ref<GameObject>& object : objects)
        SetShown(object, shown);
}

}  // namespace

bool TutorialScript::TutorialDone() { return SavedFlag::Get("TutorialDone", false); }

void TutorialScript::SetTutorialDone(bool value) { SavedFlag::Set("TutorialDone", value); }

void TutorialScript::Awake() {
    // The first guide to wake keeps the registration; a later one removes its whole object, not
    // just this component.
    if (Instance && Instance.Get() != this) {
        Destroy(gameObject());
        return;
    }
    Instance = this;
}

void TutorialScript::Start() {
    // A copy that removed itself at waking is still started in that frame; the grid and the coins
    // belong to the registered tutorial.
    if (Instance.Get() != this) return;
    // The flag is saved only by a shot, so a player who quits before shooting starts again with a
    // fresh board and reset gold.
    if (TutorialDone()) return;
    if (BulletsGrid* grid = bulletsGrid.Get()) grid->SetupForTutorial();
    if (CurrencyManager* coins = CurrencyManager::instance.Get()) coins->ResetGold();
    SetShown(mergeHints, true);
    SetShown(hideInTutorial, false);
}

void TutorialScript::OnMergedBullets() {
    if (TutorialDone()) return;
    SetShown(mergeHints, false);
    SetShown(SpawnHint, true);
    if (Animation* fillBar = tutorialFillBarAnimation.Get()) fillBar->Play("tutorialFillBar");
    Feedback::PlaySound(SoundType::panel);
}

void TutorialScript::OnSpawnBullet() {
    if (TutorialDone()) return;
    SetShown(SpawnHint, false);
    // SetupForTutorial left only (0, 0) and (1, 0) draggable; this adds the third cell of the
    // first row.
    if (BulletsGrid* grid = bulletsGrid.Get()) grid->EnableCellDragHandler({2, 0});
    SetShown(shootHints, true);
}

void TutorialScript::OnShootBtn() {
    // Every successful shot, not only the first: the flag is already saved after that.
    SetTutorialDone(true);
    SetShown(shootHints, false);
}

void TutorialScript::Inspect(Inspector& in) {
    in.Property("Instance", [] { return Instance; });
    in.Field("SpawnHint", SpawnHint);
    in.Field("shootHints", shootHints);
    in.Field("mergeHints", mergeHints);
    in.Field("hideInTutorial", hideInTutorial);
    in.Field("tutorialFillBarAnimation", tutorialFillBarAnimation);
    in.Field("bulletsGrid", bulletsGrid);
    in.Property("TutorialDone", [] { return TutorialDone(); });
    in.Operation("OnMergedBullets", [this] { OnMergedBullets(); });
    in.Operation("OnSpawnBullet", [this] { OnSpawnBullet(); });
    in.Operation("OnShootBtn", [this] { OnShootBtn(); });
}

// ---------------------------------------------------------------- TutorialEventTrigger

void TutorialEventTrigger::OnEnable() {
    // Pays only a mission met right now; shown too early it simply pays nothing.
    if (MissionsManager* missions = mm.Get()) missions->Collect_CM_Reward();
}

void TutorialEventTrigger::Inspect(Inspector& in) { in.Field("mm", mm); }

}  // namespace Tesslin
