// The reason given when no DRM card can show the demo, over what the scan met.
#include <gtest/gtest.h>

#include "display/kms_failure_reason.h"

TEST(KmsFailureReason, EachScanOutcomeGetsItsOwnReason) {
    struct Case {
        KmsScanOutcome scan;
        const char* reason;
    };
    const Case cases[] = {
        {{false, "", "", false},
         "no display: no display server connection and no DRM device in /dev/dri (is the kernel's KMS "
         "driver enabled? on a Raspberry Pi: dtoverlay=vc4-kms-v3d)"},
        {{true, "", "", false},
         "no display: no screen is connected to any DRM card (a screen switched off at boot reads as "
         "disconnected: switch it on, or force it on with video=HDMI-A-1:e on the kernel command line)"},
        {{true, "/dev/dri/card1", "", false},
         "cannot open /dev/dri/card1: permission denied (to run from a console, join the video group)"},
        // Out of descriptors, open fails whether the node exists or not: the
        // cards were never looked at, so that is what is reported.
        {{false, "", "/dev/dri/card0", false},
         "cannot open /dev/dri/card0: too many open files (the limit of open files is reached)"},
        {{true, "/dev/dri/card0", "/dev/dri/card1", false},
         "cannot open /dev/dri/card1: too many open files (the limit of open files is reached)"},
        {{false, "", "/dev/dri/card0", true}, "cannot open /dev/dri/card0: the system has run out of open files"},
    };
    for (const Case& c : cases) EXPECT_EQ(kmsNoOutputReason(c.scan), c.reason);
}
