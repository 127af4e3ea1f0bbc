// tests/common/wait_until.h -- waiting from outside for something a test can
// only look at (a log line, a row, a file, a peer's output): the condition is
// asked again until it holds or the seconds have passed. The first looks come
// fast (an event that is already there costs no wait), later ones every 20 ms.
#pragma once

#include <algorithm>
#include <chrono>
#include <thread>

// True once condition() returned true; false when it still did not after
// seconds (it is asked once more at the end).
template <class Condition>
bool wait_until(Condition condition, double seconds)
{
    using clock = std::chrono::steady_clock;
    clock::time_point end = clock::now() + std::chrono::duration_cast<clock::duration>(
                                               std::chrono::duration<double>(seconds));
    std::chrono::milliseconds pause(1);
    while (!condition()) {
        if (clock::now() >= end)
            return condition();
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::milliseconds(20));
    }
    return true;
}
