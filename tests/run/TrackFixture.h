#pragma once
// The real gameplay scene with its track, launched past the tutorial on an in-memory store with a
// counting haptics device, plus helpers that read the generated brick section and put the track's
// own templates (bricks, boosters) and bullets anywhere on it.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/GlobalValues.h"
#include "grid/Bullet.h"
#include "grid/BulletsGrid.h"
#include "grid/BulletsGridCell.h"
#include "platform/engine/AppStatics.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Resources.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/audio/AudioSystem.h"
#include "platform/engine/physics/Collider.h"
#include "platform/sdk/Haptics.h"
#include "platform/sim/HeadlessHaptics.h"
#include "run/Brick.h"
#include "run/BricksGrid.h"
#include "scenes/TrackScene.h"
#include "support/GameplaySceneFixture.h"

namespace RunTest {

using namespace Engine;
using namespace Tesslin;

class TrackTest : public GameTest::GameplaySceneFixture {
protected:
    static constexpr float kFrame = 1.f / 60.f;

    void SetUp() override {
        GameplaySceneFixture::SetUp();
        previousHaptics_ = Haptics::Install(&haptics);
    }
    void TearDown() override {
        GameplaySceneFixture::TearDown();
        Haptics::Install(previousHaptics_);
    }

    // As Launch(), with every draw of the game from `seed`; `assembled` runs where the driver's
    // editor values go (after a tree is assembled, before it wakes).
    void LaunchWithSeed(uint64_t seed, std::function<void()> assembled = {}) {
        // A fresh app each time: the last one gone first, the counters at their start values.
        runtime.reset();
        AppStatics::ResetAll();
        PlayerPrefs::SetStore(&prefs);
        Haptics::Install(&haptics);
        RuntimeSettings settings;
        settings.seed = seed;
        runtime = std::make_unique<Runtime>(scenes, settings);
        runtime->onAssembled = std::move(assembled);
        runtime->BuildDirectLaunchPrelude();
        runtime->LoadScene(1);
        runtime->Frame(kFrame);
        game = GameManager::instance.Get();
        ASSERT_NE(game, nullptr);
        grid = runtime->FindObjectOfType<BricksGrid>();
        board = game->bulletsGrid.Get();
        ASSERT_NE(grid, nullptr);
        ASSERT_NE(board, nullptr);
    }

    void Frames(int n, float dt = kFrame) {
        for (int i = 0; i < n; ++i)
            runtime->Frame(dt);
    }
    void RunFor(float seconds, float dt = kFrame) {
        const double end = runtime->clock.time + seconds;
        while (runtime->clock.time + 1e-9 < end)
            runtime->Frame(dt);
    }

    // The saved board, row by row from row 0: {{1, 1, 0, 0, 0}, {…}}.
    void SaveBoard(const std::vector<std::vector<int32_t>>& rows) {
        for (std::size_t y = 0; y < rows.size(); ++y)
            for (std::size_t x = 0; x < rows[y].size(); ++x)
                prefs.SetInt(BulletsGridCell::KeyOf({static_cast<int>(x), static_cast<int>(y)}), rows[y][x]);
    }

    // What Shoot does to the track: the board read into column totals, then the section generated.
    void Generate() {
        ASSERT_TRUE(board->ReadData());
        grid->SpawnBricksInGrid();
    }

    Brick* BrickAt(int x, int y) const {
        GameObject* object = grid->gridCells(x, y).Get();
        return object ? object->GetComponent<Brick>() : nullptr;
    }
    std::vector<Brick*> Column(int x) const {
        std::vector<Brick*> out;
        for (int y = 0; y < grid->gridCells.height(); ++y)
            out.push_back(BrickAt(x, y));
        return out;
    }

    // Copies of the track's templates and of bullets, placed in the world; far to the side of the
    // track (x = 50) nothing else of the level is near them.
    GameObject* Make(const Template& prefab, Vector3 at) {
        GameObject* object = Instantiate(prefab);
        object->transform()->SetPosition(at);
        return object;
    }
    Brick* MakeBrick(int32_t hp, Vector3 at) {
        return Make(*Scenes::BrickTemplates()[static_cast<std::size_t>(hp - 1)], at)->GetComponent<Brick>();
    }
    Bullet* MakeBullet(int32_t level, Vector3 at) {
        return Make(*Resources::Load<Template>(Bullet::TemplatePath(level)), at)->GetComponent<Bullet>();
    }
    // A collider that leaves the physics world and joins it again counts as registered after every
    // other: the way to choose which side of a pair hears of a contact first.
    static void RegisterAgain(Collider* collider) {
        collider->SetEnabled(false);
        collider->SetEnabled(true);
    }

    int Plays(const char* clip) const { return runtime->System<AudioSystem>().PlayCount(clip); }
    static bool Shown(const Ref<GameObject>& object) { return object && object->activeSelf(); }
    int LogLinesWith(const std::string& text) const {
        int n = 0;
        for (const auto& line : log.Lines())
            if (line.text.find(text) != std::string::npos) ++n;
        return n;
    }

    HeadlessHaptics haptics;
    BricksGrid* grid = nullptr;
    BulletsGrid* board = nullptr;

private:
    Haptics* previousHaptics_ = nullptr;
};

}  // namespace RunTest
