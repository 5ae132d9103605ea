#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "grid/GridFixture.h"

namespace GridTest {
namespace {

// The pool's queue against a std::deque doing the same takes and returns: across the ring's wrap and
// its growth with the oldest bullet in the middle of the storage, the order stays first in, first out.
TEST_F(GridTest, ABulletQueueKeepsItsOrderAcrossItsWrapAndItsGrowth) {
    Launch();
    std::vector<Bullet*> bullets;
    for (int i = 0; i < 60; ++i)
        bullets.push_back(game->GetNewBullet(1 + i % 40));
    BulletQueue queue;
    std::deque<Bullet*> expected;
    std::size_t next = 0;
    auto give = [&](int n) {
        for (int i = 0; i < n; ++i, ++next) {
            queue.push_back(bullets[next % bullets.size()]);
            expected.push_back(bullets[next % bullets.size()]);
        }
    };
    auto take = [&](int n) {
        for (int i = 0; i < n; ++i) {
            ASSERT_FALSE(queue.empty());
            EXPECT_EQ(queue.front().Get(), expected.front());
            queue.pop_front();
            expected.pop_front();
        }
    };
    give(16);  // the first storage, full
    take(10);
    give(9);  // wraps round the end
    give(20);  // grows while the oldest sits mid-storage
    ASSERT_EQ(queue.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(queue[i].Get(), expected[i]) << "entry " << i;
    take(static_cast<int>(expected.size()));
    EXPECT_TRUE(queue.empty());
    queue.pop_front();  // nothing to take: nothing happens
    EXPECT_EQ(queue.size(), 0u);
}

}  // namespace
}  // namespace GridTest
