// Fixture: an include across one layer.
#pragma once
#include "audio/mixer.h"
