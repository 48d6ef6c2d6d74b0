// Keeps the audio libraries' own diagnostics off the console.
#pragma once

// From here on the sound system's and the JACK client's messages go nowhere:
// the device probe at start-up prints a page of them, and the sound system
// reports every underrun it recovers from. The program's own output is untouched.
void muteLibraryDiagnostics();

// Standard error goes to /dev/null until restoreStandardError: around the
// device probe, for the messages no library lets a program take. The JACK
// client's Berkeley DB prints "BDB1539 Build signature doesn't match
// environment" straight to standard error when its database in /dev/shm was
// made by another build of the library (after an upgrade, or from a chroot
// or container sharing /dev/shm). Only the main thread prints, and not
// during the probe. Returns what restoreStandardError takes back; -1 when
// standard error is closed (it is then left alone).
int muteStandardError();
void restoreStandardError(int saved);
