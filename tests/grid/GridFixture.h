#pragma once
// The merge phase's part of the gameplay scene, assembled from the same builders the game uses:
// the game manager, the bullet pool, the board with its camera and canvas, and the bin on an overlay
// canvas. Preferences live in memory and the app's counters start afresh for every test.

#include <functional>
#include <string>
#include <vector>

#include "game/GameManager.h"
#include "game/GlobalValues.h"
#include "grid/Bullet.h"
#include "grid/BulletsBin.h"
#include "grid/BulletsGrid.h"
#include "grid/BulletsGridCell.h"
#include "grid/BulletsGridCellDragHandler.h"
#include "grid/BulletsPool.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/animation/Animation.h"
#include "platform/engine/particles/ParticleSystem.h"
#include "platform/engine/physics/Collider.h"
#include "presentation/ImageFillTimer.h"
#include "scenes/GridTemplates.h"
#include "support/UiFixture.h"

namespace GridTest {

using namespace Engine;
using namespace Tesslin;

class GridTest : public EngineTest::UiTest {
protected:
    void SetUp() override {
        EngineTest::UiTest::SetUp();
        PlayerPrefs::SetStore(&prefs);
        GlobalValues::ResetCounters();
        Scenes::RegisterBulletTemplates();
        // Most behaviour is that of a player past the first level.
        prefs.SetInt("TutorialDone", 1);
        build = [this] { BuildMergeScene(); };
    }
    void TearDown() override {
        EngineTest::UiTest::TearDown();
        PlayerPrefs::SetStore(nullptr);
    }

    void BuildMergeScene() {
        game = GameObject::Create("GameManager")->AddComponent<GameManager>();
        game->skyboxes = {"Sky"};
        pool = Scenes::BuildBulletsPool()->GetComponent<BulletsPool>();
        board = Scenes::BuildBoard();
        game->bulletsGrid = board.grid;
        Canvas* hud = EngineTest::MakeOverlayCanvas("Hud");
        binObject = Scenes::BuildBulletsBin(hud->transform());
        bin = binObject->GetComponent<BulletsBin>();
        game->bulletsBinAnimation = binObject->GetComponent<Animation>();
        if (extend) extend();
    }

    // ---- the saved board ----
    void Save(int x, int y, int32_t value) { prefs.SetInt(BulletsGridCell::KeyOf({x, y}), value); }
    int32_t Saved(int x, int y) const { return prefs.GetInt(BulletsGridCell::KeyOf({x, y}), 0); }
    // Saves a row-by-row picture of the board, row 0 first: {{3, 0, 0, 0, 0}, {…}}.
    void SaveBoard(const std::vector<std::vector<int32_t>>& rows) {
        for (std::size_t y = 0; y < rows.size(); ++y)
            for (std::size_t x = 0; x < rows[y].size(); ++x)
                Save(static_cast<int>(x), static_cast<int>(y), rows[y][x]);
    }

    // ---- the live board ----
    BulletsGridCell* Cell(int x, int y) const { return board.grid->CellAt({x, y}); }
    Bullet* BulletAt(int x, int y) const { return Cell(x, y)->bullet.Get(); }
    Vector2 Centre(int x, int y) const { return *Cell(x, y)->GetComponent<RectTransform>()->ScreenCenter(); }
    Vector2 BinCentre() const { return *binObject->GetComponent<RectTransform>()->ScreenCenter(); }
    // Where the bullet of the cell rests, in the world.
    Vector3 RestingPlace(int x, int y) const {
        return board.bulletsHolder->transform()->TransformPoint(Cell(x, y)->PositionInGrid);
    }
    static bool Shown(const Ref<GameObject>& object) { return object && object->activeSelf(); }
    static bool Playing(const Ref<GameObject>& effect) {
        auto* particles = effect ? effect->GetComponent<ParticleSystem>() : nullptr;
        return particles && particles->isPlaying();
    }
    int ErrorLines() const {
        int n = 0;
        for (const auto& line : log.Lines())
            if (line.level == LogLevel::Error) ++n;
        return n;
    }

    MemoryPrefsStore prefs;
    std::function<void()> extend;  // more of the scene, built after the merge phase's objects
    GameManager* game = nullptr;
    BulletsPool* pool = nullptr;
    Scenes::BoardObjects board;
    GameObject* binObject = nullptr;
    BulletsBin* bin = nullptr;
};

}  // namespace GridTest
