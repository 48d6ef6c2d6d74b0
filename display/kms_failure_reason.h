// The one-line reason given when no DRM card can show the demo.
#pragma once
#include <string>

// What the scan of the card nodes met on its way.
struct KmsScanOutcome {
    bool anyNode = false;        // some node exists (opened, refused or busy)
    std::string deniedPath;      // first node refused for want of permission, "" when none
    std::string exhaustedPath;   // first node not opened for want of descriptors, "" when none
    bool systemExhausted = false;  // that was the system's limit (ENFILE), not the process's
};

// Out of descriptors first (nothing can be said about the cards then), then
// permission, then no node at all, then no connected screen.
std::string kmsNoOutputReason(const KmsScanOutcome& scan);
