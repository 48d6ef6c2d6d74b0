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
    struct Case { int32_t tick; uint16_t code; };
    // Before the first key, at and just before each handled key, between
    // keys without a handler, and at the end of the table.
    const Case cases[] = {
        {0, 0},        {77, 0},       {78, 78},      {154, 78},     {155, 155},   {303, 228},
        {304, 304},    {378, 304},    {379, 379},    {601, 529},    {602, 602},   {903, 829},
        {904, 904},    {1202, 1127},  {1203, 1203},  {1577, 1505},  {1578, 1578}, {1651, 1578},
        {1786, 1727},  {1787, 1787},  {4000, 1787},  {8191, 1787},
    };
    for (const Case& c : cases) EXPECT_EQ(tickTable[c.tick], c.code) << "tick " << c.tick;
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
