// Console output and the millisecond clock.
#pragma once
#include <cstdint>
#include <string>

// Writes text followed by CR LF to standard output in a single write, so
// lines from the main and keyboard threads never interleave.
void printLine(const std::string& text);
void printNumber(int32_t value);
// Writes "cathode-requiem: " + text + LF to standard error in a single write:
// the one-line reasons of the failures that end the program.
void printErrorLine(const std::string& text);
// Digits of value in base 2..16 ("0123456789abcdef"), "-" for negatives;
// the empty text for any other base.
std::string intToString(int32_t value, int32_t base);
// Monotonic clock in whole milliseconds (truncated).
int64_t clockMs();
// The same clock in whole microseconds (truncated).
int64_t clockUs();
// Sleeps until clockMs() reaches the given value (absolute time, so a
// late wake-up does not push the next one back).
void sleepUntilMs(int64_t ms);
