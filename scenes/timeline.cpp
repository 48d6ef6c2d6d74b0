// Timeline (placeholder until the tick table lands).
#include "scenes/timeline.h"

void buildTickTable() {}
void setCurrentScene(uint32_t) {}
void advanceTimeline(int32_t) {}
void handleTickEvent() {}
void drawTimeline(int32_t) {}
void drawCurrentScene(int32_t) {}
