// The gameplay scene's heap use as a player meets it: idle frames, a drag, a purchase, a merge and
// a coin burst, with the preferences in their real file store. Counting both operator new and the C
// allocator; a positive control shows that the counter sees a saved value being written.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "game/GameManager.h"
#include "grid/Bullet.h"
#include "grid/BulletsGrid.h"
#include "grid/BulletsGridCell.h"
#include "mediation/RequestTimeOut.h"
#include "platform/engine/AppStatics.h"
#include "platform/engine/Log.h"
#include "platform/engine/Prefs.h"
#include "platform/engine/Runtime.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/SqlitePrefsStore.h"
#include "platform/engine/ui/RectTransform.h"
#include "presentation/CurrencyManager.h"
#include "scenes/GameScenes.h"
#include "support/AllocationCounter.h"

namespace {

using namespace Engine;
using EngineTest::CountAllocations;
using Tesslin::BulletsGridCell;

constexpr float kFrame = 1.f / 60.f;

class GameplayAllocationsTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = std::filesystem::temp_directory_path() /
                 ("tesslin-alloc-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(folder);
        store = SqlitePrefsStore::Open(folder / "prefs.db");
        Tesslin::Scenes::Register(scenes);
        AppStatics::ResetAll();
        PlayerPrefs::SetStore(store.get());
        PlayerPrefs::SetInt("TutorialDone", 1);
        PlayerPrefs::SetInt("Gold", 1000000);
        PlayerPrefs::SetInt("LevelNumber", 13);  // the full board
        runtime = std::make_unique<Runtime>(scenes);
        runtime->BuildDirectLaunchPrelude();
        runtime->LoadScene(1);
        Frames(180);  // past the start-up delays and the first coin counter
        // The first ad loads of the launch end with their time-outs, one-off work of start-up.
        for (int i = 0; i < 3600 && runtime->FindObjectOfType<QuorvelMediation::RequestTimeOut>(); ++i)
            runtime->Frame(kFrame);
        ASSERT_EQ(runtime->FindObjectOfType<QuorvelMediation::RequestTimeOut>(), nullptr);
        game = Tesslin::GameManager::instance.Get();
        ASSERT_NE(game, nullptr);
    }
    void TearDown() override {
        runtime.reset();
        PlayerPrefs::SetStore(nullptr);
        store.reset();
        AppStatics::ResetAll();
        std::filesystem::remove_all(folder);
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            runtime->Frame(kFrame);
    }
    BulletsGridCell* Cell(int x, int y) const { return game->bulletsGrid->CellAt({x, y}); }
    Vector2 Centre(int x, int y) const { return *Cell(x, y)->GetComponent<RectTransform>()->ScreenCenter(); }
    // Presses the cell, wanders with it for `steps` frames and lets it go where it started.
    void DragAndBack(int x, int y, int steps) {
        const Vector2 from = Centre(x, y);
        runtime->pointer.Press(from);
        runtime->Frame(kFrame);
        for (int i = 1; i <= steps; ++i) {
            runtime->pointer.MoveTo(from + Vector2{static_cast<float>(i % 7) * 6.f, static_cast<float>(i % 5) * 5.f});
            runtime->Frame(kFrame);
        }
        runtime->pointer.MoveTo(from);
        runtime->Frame(kFrame);
        runtime->pointer.Release();
        runtime->Frame(kFrame);
    }
    void DragOnto(Vector2Int from, Vector2Int to) {
        const Vector2 a = Centre(from.x, from.y), b = Centre(to.x, to.y);
        runtime->pointer.Press(a);
        runtime->Frame(kFrame);
        for (int i = 1; i <= 6; ++i) {
            runtime->pointer.MoveTo(a + (b - a) * (static_cast<float>(i) / 6.f));
            runtime->Frame(kFrame);
        }
        runtime->pointer.Release();
        runtime->Frame(kFrame);
    }

    std::filesystem::path folder;
    std::unique_ptr<SqlitePrefsStore> store;
    MemoryLogSink log;
    ScopedLogSink logScope{log};
    SceneRegistry scenes;
    std::unique_ptr<Runtime> runtime;
    Tesslin::GameManager* game = nullptr;
};

// Without this, a counter that missed allocations would pass everything below.
TEST_F(GameplayAllocationsTest, TheCounterSeesASavedValueBeingWritten) {
    {
        CountAllocations count;
        PlayerPrefs::SetInt("AllocationProbe", 7);  // a new key: a new entry in the store's table
        EXPECT_GT(count.news(), 0u);
    }
    if (CountAllocations::CountsMalloc()) {
        CountAllocations count;
        PlayerPrefs::SetInt("AllocationProbe", 8);  // the file store's statement works in C memory
        EXPECT_GT(count.mallocs(), 0u);
    }
}

TEST_F(GameplayAllocationsTest, IdleFramesAndADragAllocateNothing) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "routine frames come from the heap under AddressSanitizer";
#endif
    game->SpawnBulletBtn();
    Frames(120);
    DragAndBack(0, 0, 20);  // the first drag sizes what every drag reuses
    Frames(60);
    {
        CountAllocations count;
        Frames(120);
        EXPECT_EQ(count.count(), 0u) << count.news() << " new, " << count.mallocs() << " malloc";
    }
    {
        // Each step reads the board: the bin's highlight at the start and the end, the drop.
        CountAllocations count;
        DragAndBack(0, 0, 20);
        EXPECT_EQ(count.count(), 0u) << count.news() << " new, " << count.mallocs() << " malloc";
    }
}

// A purchase, a merge and a coin burst make objects; once each has played out, the frames are back
// to allocating nothing (no tween, routine or label left costing memory every frame).
TEST_F(GameplayAllocationsTest, APurchaseAMergeAndACoinBurstLeaveNothingAllocatingEveryFrame) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "routine frames come from the heap under AddressSanitizer";
#endif
    auto settledFramesAllocate = [this] {
        Frames(300);
        CountAllocations count;
        Frames(120);
        return count.count();
    };
    game->SpawnBulletBtn();
    EXPECT_EQ(settledFramesAllocate(), 0u) << "after a purchase";
    game->SpawnBulletBtn();
    ASSERT_TRUE(Cell(0, 0)->ContainsBullet() && Cell(1, 0)->ContainsBullet());
    Frames(60);
    DragOnto({0, 0}, {1, 0});
    ASSERT_FALSE(Cell(0, 0)->ContainsBullet());
    ASSERT_EQ(Cell(1, 0)->bullet->Level(), 2) << "the drag merged";
    EXPECT_EQ(settledFramesAllocate(), 0u) << "after a merge";
    CurrencyManager::instance->AddGold(50, Vector3{0.f, 0.f, 0.f}, true);
    EXPECT_EQ(settledFramesAllocate(), 0u) << "after a coin burst";
}

}  // namespace
