#pragma once
// Timing shared by the benchmarks.

#include <QElapsedTimer>

#include <algorithm>
#include <functional>

// The shortest of `runs` runs of the work, in milliseconds.
inline double best_of(int runs, const std::function<void()> &work)
{
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        work();
        best = std::min(best, t.nsecsElapsed() / 1e6);
    }
    return best;
}

// The same, with `prepare` run before each run and left out of its time.
inline double best_of(int runs, const std::function<void()> &prepare, const std::function<void()> &work)
{
    double best = 1e300;
    for (int i = 0; i < runs; ++i) {
        prepare();
        best = std::min(best, best_of(1, work));
    }
    return best;
}
