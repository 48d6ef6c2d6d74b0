// Keeps the audio libraries' own start-up diagnostics off the console.
#pragma once

// From here until restoreLibraryDiagnostics the sound system's and the JACK
// client's messages go nowhere; the program's own output is untouched.
void muteLibraryDiagnostics();
// Gives the libraries back their usual message handlers.
void restoreLibraryDiagnostics();
