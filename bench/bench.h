#pragma once

// What every benchmark program prints: one line per figure, with the minimum, median and maximum of
// several runs, or the median and percentiles of timed events. Benchmarks print figures; they never
// pass or fail.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace bench {

// The monotonic clock in nanoseconds, comparable between threads.
inline qint64 nowNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The value at fraction `p` (0 to 1) of values sorted in ascending order; `sorted` is not empty.
inline double percentile(const std::vector<double>& sorted, double p) {
    return sorted[std::min(sorted.size() - 1, static_cast<std::size_t>(p * double(sorted.size() - 1) + 0.5))];
}

// Processes events until `done` holds, at most `timeoutMs`.
inline bool waitUntil(const std::function<bool()>& done, int timeoutMs = 10000) {
    const QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Runs `work` (which handles `items` items) `runs` times and prints the items per second.
inline void rate(const char* figure, long items, const std::function<void()>& work, int runs = 7) {
    std::vector<double> perSecond;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        work();
        const double seconds = std::max<qint64>(timer.nsecsElapsed(), 1) / 1e9;
        perSecond.push_back(items / seconds);
    }
    std::sort(perSecond.begin(), perSecond.end());
    std::printf("%-52s min %12.0f  median %12.0f  max %12.0f  per second\n", figure, perSecond.front(),
                perSecond[perSecond.size() / 2], perSecond.back());
    std::fflush(stdout);
}

} // namespace bench
