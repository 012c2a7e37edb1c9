#pragma once

// What every benchmark program prints: one line per figure, with the minimum, median and maximum of
// several runs. Benchmarks print figures; they never pass or fail.

#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace bench {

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
