// Keeps the audio libraries' own diagnostics off the console.
#pragma once

// From here on the sound system's and the JACK client's messages go nowhere:
// the device probe at start-up prints a page of them, and the sound system
// reports every underrun it recovers from. The program's own output is untouched.
void muteLibraryDiagnostics();
