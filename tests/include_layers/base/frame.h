// Fixture: an include running up two layers.
#pragma once
#include "raster/spans.h"
