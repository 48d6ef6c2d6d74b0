// The three standard descriptors and the C library's error stream, made safe
// before anything else runs.
#pragma once

// Opens /dev/null on each of standard input, output and error that is closed,
// so that no descriptor the program opens later (the keyboard's stop pipe, a
// device) takes one of their numbers and receives the console lines.
void openClosedStandardStreams();

// Points the C library's stderr stream at a sink that drops what it is given.
// The libraries beneath the program print their own diagnostics there (the
// sound library once per failed call of a dead stream, hundreds of millions
// of times a minute; the display libraries before the program's own reason);
// the program writes its one-line reasons straight to descriptor 2 and is
// not affected. Past 100 lines a second each line waits 10 ms, so that a
// library thread printing in a loop sleeps instead of spinning.
void discardLibraryMessages();
