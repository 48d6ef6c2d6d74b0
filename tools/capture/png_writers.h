// PNG files of the capture encoded and written on several threads at once.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// A picture waiting for, or going through, a writer.
struct PngPicture {
    std::vector<uint32_t> rgba;  // width x rows words
    std::string path;
    int32_t frame;     // its number, for a failure's message
    int64_t sequence;  // its place among the pictures handed over
    enum State { Free, Ready, Busy } state;
};

// With one job the pictures are written on the calling thread as they come.
// After a failure the files written are those of every picture before the
// failed one, and none after.
struct PngWriters {
    int32_t jobs;
    int32_t width;
    int32_t rows;
    std::vector<PngPicture> pictures;  // two per job, reused in turn
    std::vector<std::thread> threads;
    std::vector<std::vector<uint8_t>> scratch;  // one encoding buffer per job
    std::mutex lock;
    std::condition_variable changed;
    int32_t nextPicture;  // where the caller fills in next
    int32_t nextReady;    // where the writers take the next picture
    int64_t submitted;    // pictures handed over so far
    int64_t named;        // pictures before this one are named or removed
    bool stopping;
    std::string error;  // the first failure
};

// The default job count: one per processor.
int32_t pngJobsForMachine();

void startPngWriters(PngWriters& writers, int32_t jobs, int32_t width, int32_t rows);
// A free picture to fill in, in frame order; null after a failure (error says which).
PngPicture* nextPngPicture(PngWriters& writers, std::string& error);
// Hands the filled picture (the last one given out) over for writing.
bool submitPngPicture(PngWriters& writers, PngPicture& picture, std::string& error);
// Waits until every picture is written and ends the threads.
bool finishPngWriters(PngWriters& writers, std::string& error);
