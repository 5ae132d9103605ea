#include <gtest/gtest.h>

#include "support/AllocationCounter.h"
#include "support/RuntimeFixture.h"

namespace EngineTest {
namespace {

class Busy : public MonoBehaviour {
public:
    int ticks = 0;
    Routine Loop() {
        while (true) {
            co_await WaitForNextFrame{};
            co_await WaitForSeconds(0.05f);
            ++ticks;
        }
    }
    Routine Short() {
        co_await WaitForNextFrame{};
        ++ticks;
    }

protected:
    void Start() override { StartCoroutine(Loop()); }
    void Update() override {
        ++ticks;
        // Steady play starts routines all the time (a bullet's flight, a coin's hop).
        if (ticks % 3 == 0) StartCoroutine(Short());
    }
    void LateUpdate() override { ++ticks; }
    void FixedUpdate() override { ++ticks; }
};

class SteadyFrameTest : public RuntimeTest {};

TEST_F(SteadyFrameTest, FrameLoopAllocatesNothingOnceTheSceneIsSteady) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "routine frames come from the heap under AddressSanitizer";
#endif
    build = [] {
        for (int i = 0; i < 500; ++i)
            GameObject::Create("Busy")->AddComponent<Busy>();
        for (int i = 0; i < 500; ++i)
            GameObject::Create("Idle");
    };
    Launch();
    Frames(120);  // the lists, pools and free slots reach their working size
    CountAllocations count;
    Frames(240);
    EXPECT_EQ(count.count(), 0u);
}

}  // namespace
}  // namespace EngineTest
