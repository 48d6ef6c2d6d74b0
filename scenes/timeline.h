// The tick table and the switching of scenes by show time.
#pragma once
#include <cstdint>

constexpr int32_t TICK_MS = 50;
constexpr int32_t TICK_TABLE_SIZE = 8192;
constexpr int32_t TICK_KEY_COUNT = 24;

// Ticks at which the event code changes, ascending.
extern const uint16_t TICK_KEYS[TICK_KEY_COUNT];
// Event code per tick: the largest key tick not above the index (0 before the first).
extern uint16_t tickTable[TICK_TABLE_SIZE];

extern int32_t showTimeMs;    // as last given to advanceTimeline
extern int32_t currentTick;   // showTimeMs / TICK_MS, kept inside the table
extern uint32_t currentScene; // scene whose draw entry runs each frame

void buildTickTable();
// Show time, tick and current scene back to 0 (the table stays).
void resetTimeline();
void setCurrentScene(uint32_t scene);
void advanceTimeline(int32_t showTimeMs);
void handleTickEvent();
void drawTimeline(int32_t showTimeMs);
void drawCurrentScene(int32_t showTimeMs);
