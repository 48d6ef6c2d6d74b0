// The tick table and the switching of scenes by show time.
#pragma once
#include <cstdint>

void buildTickTable();
void setCurrentScene(uint32_t scene);
void advanceTimeline(int32_t showTimeMs);
void handleTickEvent();
void drawTimeline(int32_t showTimeMs);
void drawCurrentScene(int32_t showTimeMs);
