// The tick table and the scene chosen for each show time.
#include <gtest/gtest.h>

#include "scenes/precalc.h"
#include "scenes/timeline.h"

namespace {

class Timeline : public ::testing::Test {
protected:
    static void SetUpTestSuite() { buildTickTable(); }
    void SetUp() override {
        resetShowState();
        setCurrentScene(9);
    }
};

}  // namespace

TEST_F(Timeline, EachTickCarriesTheLastKeyAtOrBeforeIt) {
    for (int32_t t = 0; t < 78; ++t) ASSERT_EQ(tickTable[t], 0) << t;
    int key = 0;
    for (int32_t t = 78; t < TICK_TABLE_SIZE; ++t) {
        while (key + 1 < TICK_KEY_COUNT && TICK_KEYS[key + 1] <= t) ++key;
        ASSERT_EQ(tickTable[t], TICK_KEYS[key]) << t;
    }
    EXPECT_EQ(tickTable[1786], 1727);
    EXPECT_EQ(tickTable[TICK_TABLE_SIZE - 1], 1787);
}

TEST_F(Timeline, SceneWindowsOpenAndCloseAtTheirKeyTicks) {
    struct Case { int32_t ms; uint32_t scene; };
    // Frames in show order: the scene persists across keys without a handler.
    const Case cases[] = {
        {0, 5}, {3899, 5}, {3900, 5}, {15199, 5}, {15200, 3}, {30099, 3}, {30100, 4},
        {45199, 4}, {45200, 8}, {60149, 8}, {60150, 9}, {78899, 9}, {78900, 9}, {91000, 9},
    };
    for (const Case& c : cases) {
        advanceTimeline(c.ms);
        EXPECT_EQ(currentScene, c.scene) << c.ms << " ms";
        EXPECT_EQ(showTimeMs, c.ms);
        EXPECT_EQ(currentTick, c.ms / TICK_MS);
    }
}

TEST_F(Timeline, FirstFrameLeavesTheStartUpSceneForScene5) {
    EXPECT_EQ(currentScene, 9u);
    advanceTimeline(514);
    EXPECT_EQ(currentScene, 5u);
}

TEST_F(Timeline, AFrameThatJumpsAKeyWindowNeverSeesItsCode) {
    advanceTimeline(0);
    advanceTimeline(303 * TICK_MS);
    EXPECT_EQ(currentScene, 5u);
    advanceTimeline(380 * TICK_MS);  // code 379: no handler, 304 skipped
    EXPECT_EQ(currentScene, 5u);
    advanceTimeline(601 * TICK_MS);
    EXPECT_EQ(currentScene, 5u);
    advanceTimeline(602 * TICK_MS);
    EXPECT_EQ(currentScene, 4u);
}

TEST_F(Timeline, TicksPastTheTableHoldOnItsLastEntry) {
    struct Case { int32_t ms, tick; };
    const Case cases[] = {{409599, 8191}, {409600, 8191}, {457000, 8191}, {INT32_MAX, 8191}, {-50, 0}};
    for (const Case& c : cases) {
        setCurrentScene(3);
        advanceTimeline(c.ms);
        EXPECT_EQ(currentTick, c.tick) << c.ms;
    }
    setCurrentScene(3);
    advanceTimeline(INT32_MAX);
    EXPECT_EQ(currentScene, 3u);  // code 1787 changes nothing
}
