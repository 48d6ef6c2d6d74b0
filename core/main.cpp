// Program entry: the banner, then the whole show.
#include "base/console.h"
#include "core/platform/run_demo.h"

int main() {
    printLine("< Cathode Requiem >");
    printLine("Start...");
    return runDemo();
}
