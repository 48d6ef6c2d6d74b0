// The tick table built from the key ticks, the per-frame event handling that
// sets up and switches scenes, and the dispatch to the current scene's draw entry.
#include "scenes/timeline.h"

#include "scenes/scene_draw.h"
#include "scenes/scene_setup.h"

const uint16_t TICK_KEYS[TICK_KEY_COUNT] = {
    78,  155, 228, 304,  379,  454,  529,  602,  679,  755,  829,  904,
    979, 1055, 1127, 1203, 1279, 1355, 1430, 1505, 1578, 1652, 1727, 1787,
};

uint16_t tickTable[TICK_TABLE_SIZE];
int32_t showTimeMs = 0;
int32_t currentTick = 0;
uint32_t currentScene = 0;

void buildTickTable() {
    for (int32_t i = 0; i < TICK_TABLE_SIZE; ++i) tickTable[i] = 0;
    for (uint16_t key : TICK_KEYS) tickTable[key] = key;
    // Forward fill: every tick carries the last key at or before it.
    uint16_t carried = 0;
    for (int32_t i = 0; i < TICK_TABLE_SIZE; ++i) {
        if (tickTable[i] != 0) carried = tickTable[i];
        tickTable[i] = carried;
    }
}

void setCurrentScene(uint32_t scene) { currentScene = scene; }

void advanceTimeline(int32_t timeMs) {
    showTimeMs = timeMs;
    int32_t tick = timeMs / TICK_MS;
    // A soundtrack longer than the table holds on its last entry; a negative
    // time (never given by the clock) holds on the first.
    if (tick >= TICK_TABLE_SIZE) tick = TICK_TABLE_SIZE - 1;
    if (tick < 0) tick = 0;
    currentTick = tick;
    handleTickEvent();
}

void handleTickEvent() {
    // Runs every frame: a forced set-up re-applies its sub-state for as long
    // as the tick stays in that key's window.
    switch (tickTable[currentTick]) {
        case 0:    setupScene(5, 0, 0); setCurrentScene(5); break;
        case 304:  setupScene(3, 0, 1); setCurrentScene(3); break;
        case 602:  setupScene(4, 0, 1); setCurrentScene(4); break;
        case 904:  setupScene(8, 0, 1); setCurrentScene(8); break;
        case 1203: setupScene(9, 0, 1); setCurrentScene(9); break;
        case 1578: setupScene(9, 1, 1); setCurrentScene(9); break;
        default: break;  // keys without a handler only close the previous window
    }
}

void drawTimeline(int32_t timeMs) { drawCurrentScene(timeMs); }

void drawCurrentScene(int32_t timeMs) {
    switch (currentScene) {
        case 3: drawScene3(timeMs); break;
        case 4: drawScene4(timeMs); break;
        case 5: drawScene5(timeMs); break;
        case 8: drawScene8(timeMs); break;
        case 9: drawScene9(timeMs); break;
        default: break;  // no other scene is ever selected
    }
}
