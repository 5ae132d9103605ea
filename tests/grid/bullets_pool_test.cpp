/*
 * Tests a pool that keeps a queue of hidden bullets per level, hands them out and takes them back.
 * SetUp stores a build step that makes the game manager and the pool, then launches the scene, so
 * each test starts with both in place. A queue comes into being by indexing pools or through
 * CreateNewPool, and it fills as frames pass, which is why the tests alternate pool calls with
 * Frames.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

#include "grid/GridFixture.h"

namespace GridTest {
namespace {

class PoolTest : public GridTest {
protected:
    void SetUp() override {
        GridTest::SetUp();
        // This has to be assigned before Launch. It runs again when the scene is reloaded and then
        // points game and pool at the new objects.
        build = [this] {
            game = GameObject::Create("GameManager")->AddComponent<GameManager>();
            pool = Scenes::BuildBulletsPool()->GetComponent<BulletsPool>();
        };
        Launch();
    }
    // Bullets of the level under the pool object, queued or not.
    int BulletsUnderPool(int32_t level) const {
        int n = 0;
        for (Transform* child : pool->transform()->children())
            if (auto* bullet = child->gameObject()->GetComponent<Bullet>(); bullet && bullet->Level() == level) ++n;
        return n;
    }
};

TEST_F(PoolTest, ALevelWithoutAQueueGivesNoBullet) {
    EXPECT_EQ(pool->GetBullet(4), nullptr);
    Frames(3);
    EXPECT_EQ(BulletsUnderPool(4), 0);
    EXPECT_EQ(pool->QueuedCount(4), 0);
}

TEST_F(PoolTest, AnEmptyQueueStillServesTheShotInTheSameFrameAndIsToppedUpOneBulletPerFrame) {
    // Indexing alone creates the empty queue for level 6; without it GetBullet would return null,
    // as it does for level 4 above.
    pool->pools[6];
    Bullet* bullet = pool->GetBullet(6);
    ASSERT_NE(bullet, nullptr);
    EXPECT_EQ(bullet->Level(), 6);
    EXPECT_FALSE(bullet->m_mesh->activeSelf());
    EXPECT_FALSE(bullet->m_collider->enabled());
    EXPECT_EQ(pool->QueuedCount(6), 0);

    Frames(5);
    EXPECT_EQ(pool->QueuedCount(6), 5);
    Frames(5);
    EXPECT_EQ(pool->QueuedCount(6), 10);
    Frames(10);
    EXPECT_EQ(pool->QueuedCount(6), 10);
    // Ten queued bullets plus the one handed out, which is still a child of the pool object.
    EXPECT_EQ(BulletsUnderPool(6), 11);
}

TEST_F(PoolTest, CreatingAPoolTwiceFillsItTwice) {
    pool->CreateNewPool(2);
    pool->CreateNewPool(2);
    // Each call queues one bullet at once and then one per frame for 100 frames: 2 now, 2 + 2 * 50
    // = 102 after 50 frames, 2 + 2 * 100 = 202 at the end.
    EXPECT_EQ(pool->QueuedCount(2), 2);
    Frames(50);
    EXPECT_EQ(pool->QueuedCount(2), 102);
    Frames(60);
    EXPECT_EQ(pool->QueuedCount(2), 202);

    // Every one a distinct, ready, hidden bullet of the level.
    std::set<Bullet*> distinct;
    // The queue is checked first because GetBullet makes a new bullet when the queue is empty, so
    // a loop on its result alone would not end.
    while (Bullet* bullet = pool->pools[2].empty() ? nullptr : pool->GetBullet(2)) {
        EXPECT_EQ(bullet->Level(), 2);
        EXPECT_EQ(bullet->HP(), 6);
        EXPECT_TRUE(bullet->gameObject()->activeInHierarchy());
        EXPECT_FALSE(bullet->m_mesh->activeSelf());
        EXPECT_FALSE(bullet->m_collider->enabled());
        distinct.insert(bullet);
    }
    EXPECT_EQ(distinct.size(), 202u);
}

TEST_F(PoolTest, QueuesAreFirstInFirstOut) {
    pool->pools[3];
    Bullet* first = game->GetNewBullet(3);
    Bullet* second = game->GetNewBullet(3);
    pool->ReturnBullet(first);
    pool->ReturnBullet(second);
    EXPECT_EQ(pool->GetBullet(3), first);
    EXPECT_EQ(pool->GetBullet(3), second);
}

TEST_F(PoolTest, AReturnedBulletIsQueuedHiddenOrDiscardedWhenItsLevelHasNoQueue) {
    pool->pools[5];
    Bullet* queued = game->GetNewBullet(5);
    Bullet* discarded = game->GetNewBullet(8);
    pool->ReturnBullet(queued);
    pool->ReturnBullet(discarded);
    pool->ReturnBullet(nullptr);

    EXPECT_EQ(pool->QueuedCount(5), 1);
    EXPECT_TRUE(queued->gameObject()->activeSelf());
    EXPECT_FALSE(queued->m_mesh->activeSelf());
    EXPECT_FALSE(queued->m_collider->enabled());

    EXPECT_EQ(pool->QueuedCount(8), 0);
    // A discarded bullet is switched off as a whole object, while a queued one stays active with
    // its mesh and collider off.
    EXPECT_FALSE(discarded->gameObject()->activeSelf());
    EXPECT_EQ(discarded->transform()->parent(), pool->transform());
}

TEST_F(PoolTest, TheFirstPoolOfAScenePersistsAndTheNextScenesPoolTakesOver) {
    // Held as a Ref because the reload overwrites pool, and because a Ref tests false once its
    // object is destroyed.
    Ref<BulletsPool> first = pool;
    EXPECT_EQ(BulletsPool::Instance, first);
    Ref<BulletsPool> second = Scenes::BuildBulletsPool()->GetComponent<BulletsPool>();
    EXPECT_EQ(BulletsPool::Instance, first);

    runtime->LoadScene(0);
    Frames(1);
    ASSERT_FALSE(first);
    ASSERT_FALSE(second);
    EXPECT_TRUE(BulletsPool::Instance);
    EXPECT_EQ(BulletsPool::Instance.Get(), pool);  // the one the reloaded scene built
}

}  // namespace
}  // namespace GridTest
