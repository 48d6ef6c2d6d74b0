// Storage of the run's geometry record.
#include "base/screen_config.h"

ScreenConfig screenConfig;
