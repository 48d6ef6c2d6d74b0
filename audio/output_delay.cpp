// The delay of a period to its being heard, from the audio library's timing.
#include "audio/output_delay.h"

int64_t outputDelayUs(double bufferDacTime, double currentTime, double streamLatencyS) {
    const double reported = bufferDacTime - currentTime;
    const bool given = bufferDacTime != 0.0 || currentTime != 0.0;
    const double delay = given && reported >= 0.0 && reported <= MAX_REPORTED_DELAY_S ? reported : streamLatencyS;
    return delay > 0.0 ? static_cast<int64_t>(delay * 1e6 + 0.5) : 0;
}
