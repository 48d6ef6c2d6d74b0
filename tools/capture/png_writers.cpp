// A small fixed pool of PNG writer threads fed in frame order.
#include "tools/capture/png_writers.h"

#include <algorithm>

#include "tools/capture/capture_options.h"
#include "tools/capture/capture_output.h"
#include "tools/capture/output_target.h"

// Encodes pictures in parallel yet gives them their file names strictly in the order they were
// submitted. The caller alternates nextPngPicture and submitPngPicture over a ring of buffers,
// writer threads take the ready ones in ring order, and finishPngWriters drains the ring and joins
// them. One mutex guards the ring positions, picture states, counters and first error, and one
// condition variable announces changes to them. With a single job no thread exists and submitting
// writes the file at once.
int32_t pngJobsForMachine() {
    // hardware_concurrency may return 0 when the count is unknown; the clamp turns that into 1.
    const int32_t cores = static_cast<int32_t>(std::thread::hardware_concurrency());
    return std::clamp(cores, 1, MAX_PNG_JOBS);
}

namespace {

std::string pngFailure(const PngPicture& p, const std::string& error) {
    return "frame " + std::to_string(p.frame) + ": " + error;
}

// Writer `job` (also its slot among the partial files). Pictures are
// encoded and written side by side but named in their order, and once one
// fails the later ones are removed, so the named files are always the
// pictures before the failed one.
void writerLoop(PngWriters& w, int32_t job) {
    std::unique_lock<std::mutex> hold(w.lock);
    while (true) {
        w.changed.wait(hold, [&] { return w.stopping || w.pictures[w.nextReady].state == PngPicture::Ready; });
        // Pictures become ready in ring order, so if this one is not, none after it is either and
        // the thread can end.
        if (w.pictures[w.nextReady].state != PngPicture::Ready) return;  // stopping, nothing left
        PngPicture& p = w.pictures[w.nextReady];
        p.state = PngPicture::Busy;
        w.nextReady = (w.nextReady + 1) % static_cast<int32_t>(w.pictures.size());
        const bool failedBefore = !w.error.empty();  // the rest is not written then
        // Encoding runs unlocked; the Busy state keeps the caller and the other writers off this
        // picture meanwhile.
        hold.unlock();
        std::string error;
        const OutputTarget output = frameTarget(p.path);
        const bool written =
            !failedBefore && writePngPart(output, p.rgba.data(), w.width, w.rows, w.scratch[job], job, error);
        hold.lock();
        // Waits for its turn: if picture 5 is done before picture 4, its writer sleeps here until
        // named reaches 5. The slot holds one partial file, so it must be settled before the next
        // picture is taken.
        w.changed.wait(hold, [&] { return w.named == p.sequence; });
        if (written && w.error.empty()) {
            if (!commitOutput(output, job, error)) w.error = pngFailure(p, error);
        } else if (written) {
            abandonOutput(output, job);
        } else if (w.error.empty() && !error.empty()) {
            w.error = pngFailure(p, error);
        }
        // Advances after failures as well, or the writers of later pictures would wait forever.
        ++w.named;
        p.state = PngPicture::Free;
        w.changed.notify_all();
    }
}

}  // namespace

void startPngWriters(PngWriters& w, int32_t jobs, int32_t width, int32_t rows) {
    w.jobs = jobs;
    w.width = width;
    w.rows = rows;
    // Two buffers per job let the caller fill one while another is being written.
    w.pictures.resize(jobs == 1 ? 1 : 2 * static_cast<size_t>(jobs));
    for (PngPicture& p : w.pictures) {
        p.rgba.assign(static_cast<size_t>(width) * rows, 0);
        p.state = PngPicture::Free;
    }
    w.scratch.resize(static_cast<size_t>(jobs));
    w.nextPicture = 0;
    w.nextReady = 0;
    w.submitted = 0;
    w.named = 0;
    w.stopping = false;
    w.error.clear();
    // Threads start last, once the fields they read are set and the ring has its final size.
    if (jobs > 1) {
        for (int32_t job = 0; job < jobs; ++job) w.threads.emplace_back(writerLoop, std::ref(w), job);
    }
}

PngPicture* nextPngPicture(PngWriters& w, std::string& error) {
    std::unique_lock<std::mutex> hold(w.lock);
    PngPicture& p = w.pictures[w.nextPicture];
    // An error also ends the wait, so the caller stops early. With one job the picture never
    // leaves Free and this returns at once.
    w.changed.wait(hold, [&] { return p.state == PngPicture::Free || !w.error.empty(); });
    if (!w.error.empty()) {
        error = w.error;
        return nullptr;
    }
    return &p;
}

bool submitPngPicture(PngWriters& w, PngPicture& p, std::string& error) {
    if (w.jobs == 1) {
        if (writePngFrame(p.path, p.rgba.data(), w.width, w.rows, w.scratch[0], 0, error)) return true;
        error = pngFailure(p, error);
        w.error = error;
        return false;
    }
    std::lock_guard<std::mutex> hold(w.lock);
    // Sequence numbers start at 0 like named, so the first picture's turn comes without waiting.
    p.sequence = w.submitted++;
    p.state = PngPicture::Ready;
    w.nextPicture = (w.nextPicture + 1) % static_cast<int32_t>(w.pictures.size());
    w.changed.notify_all();
    return true;
}

bool finishPngWriters(PngWriters& w, std::string& error) {
    {
        std::lock_guard<std::mutex> hold(w.lock);
        w.stopping = true;
        w.changed.notify_all();
    }
    // The lock is released before joining, because the writers need it to finish the pictures
    // still queued.
    for (std::thread& t : w.threads) t.join();
    w.threads.clear();
    if (!w.error.empty()) error = w.error;
    return w.error.empty();
}
