// The pool's queues and the booster templates read by the paths a tester writes, as the scenario
// driver resolves them.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "grid/GridFixture.h"
#include "platform/host/PathResolver.h"

namespace GridTest {
namespace {

class InspectionNamesTest : public GridTest {
protected:
    std::optional<double> Number(const std::string& path) const {
        // The failure names the path and the resolver's reason. EXPECT is used because the ASSERT
        // macros return without a value and cannot stand in a function that returns one.
        Host::Resolved r = Host::Resolve(*runtime, path);
        EXPECT_TRUE(r.ok()) << path << ": " << r.error;
        return Host::NumberOf(r);
    }
    std::optional<std::string> Text(const std::string& path) const {
        Host::Resolved r = Host::Resolve(*runtime, path);
        EXPECT_TRUE(r.ok()) << path << ": " << r.error;
        return Host::TextOf(r);
    }
};

TEST_F(InspectionNamesTest, ThePoolsQueuesByLevelAndTheirBullets) {
    Launch();
    // Levels 3 and 7 leave gaps on purpose: the length is 2, the number of queues, while the index
    // in a path is the level and not a position. Level 5 lies between them and must not resolve.
    pool->CreateNewPool(3);
    pool->CreateNewPool(7);
    Frames(4);
    EXPECT_EQ(Number("BulletsPool.Instance.pools.length"), 2.0);
    EXPECT_EQ(Number("BulletsPool.pools[3].length"), static_cast<double>(pool->QueuedCount(3)));
    EXPECT_GT(pool->QueuedCount(3), 0);
    EXPECT_EQ(Number("BulletsPool.pools[7][0].level"), 7.0);
    Host::Resolved missing = Host::Resolve(*runtime, "BulletsPool.pools[5]");
    EXPECT_FALSE(missing.ok()) << "a level without a queue has no entry";
}

TEST_F(InspectionNamesTest, TheBoosterTemplatesByNameAndWeight) {
    // Static because the booster entry keeps its address, which has to stay valid while the scene
    // uses it.
    static const Template booster{"FireRateBooster",
                                  [](Transform* parent) { return GameObject::Create("FireRateBooster", parent); }};
    extend = [this] { game->boosterPrefabs = {BoosterPrefab{&booster, 4}, BoosterPrefab{nullptr, 1}}; };
    Launch();
    EXPECT_EQ(Number("GameManager.instance.boosterPrefabs.length"), 2.0);
    EXPECT_EQ(Text("GameManager.boosterPrefabs[0].prefab"), "FireRateBooster");
    EXPECT_EQ(Number("GameManager.boosterPrefabs[0].probability"), 4.0);
    // An entry with a null template keeps its place in the list and reads as empty text, not as a
    // path that fails.
    EXPECT_EQ(Text("GameManager.boosterPrefabs[1].prefab"), "");
}

}  // namespace
}  // namespace GridTest
