// The tick table built from the key ticks, the per-frame event handling that
// sets up and switches scenes, and the dispatch to the current scene's draw entry.
#include "scenes/timeline.h"

#include "scenes/scene_draw.h"
#include "scenes/scene_setup.h"

namespace {

// What an event code does: a set-up call, then the scene becomes current.
struct TickEvent {
    uint16_t code;
    uint32_t scene;
    int32_t kind;
    int32_t force;
};

// Codes missing here (the other keys) only close the previous code's window.
const TickEvent TICK_EVENTS[] = {
    {0, 5, 0, 0},    {304, 3, 0, 1},  {602, 4, 0, 1},
    {904, 8, 0, 1},  {1203, 9, 0, 1}, {1578, 9, 1, 1},
};

}  // namespace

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

void resetTimeline() {
    showTimeMs = 0;
    currentTick = 0;
    currentScene = 0;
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
    const uint16_t code = tickTable[currentTick];
    for (const TickEvent& event : TICK_EVENTS) {
        if (event.code == code) {
            setupScene(event.scene, event.kind, event.force);
            setCurrentScene(event.scene);
            return;
        }
    }
}

void drawTimeline(int32_t timeMs) { drawCurrentScene(timeMs); }

void drawCurrentScene(int32_t timeMs) { drawScene(currentScene, timeMs); }
