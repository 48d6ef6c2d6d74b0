// The one-line reason given when no DRM card can show the demo.
#include "display/kms_failure_reason.h"

std::string kmsNoOutputReason(const KmsScanOutcome& scan) {
    // Tested before deniedPath, so when the scan recorded both a refused node and one that ran out
    // of descriptors, the shortage is what gets reported.
    if (!scan.exhaustedPath.empty()) {
        return "cannot open " + scan.exhaustedPath +
               (scan.systemExhausted ? ": the system has run out of open files"
                                     : ": too many open files (the limit of open files is reached)");
    }
    if (!scan.deniedPath.empty()) {
        return "cannot open " + scan.deniedPath +
               ": permission denied (to run from a console, join the video group)";
    }
    // Reached only with both paths empty; a refused node has already been reported with its own
    // advice.
    if (!scan.anyNode) {
        return "no display: no display server connection and no DRM device in /dev/dri "
               "(is the kernel's KMS driver enabled? on a Raspberry Pi: dtoverlay=vc4-kms-v3d)";
    }
    // The remaining case: at least one node exists, and none was recorded as refused for
    // permission or for want of descriptors.
    return "no display: no screen is connected to any DRM card (a screen switched off at "
           "boot reads as disconnected: switch it on, or force it on with video=HDMI-A-1:e "
           "on the kernel command line)";
}
