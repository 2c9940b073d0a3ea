#include "core/parallel.h"

#include <algorithm>
#include <exception>
#include <thread>
#include <vector>

namespace par {

namespace {
// Beyond four the threads wait on one another for the memory more than they gain.
constexpr size_t MOST_THREADS = 4;
} // namespace

void for_ranges(size_t n, size_t least, const std::function<void(size_t, size_t)> &work)
{
    const size_t cores = std::max<size_t>(1, std::thread::hardware_concurrency());
    const size_t parts = std::min({MOST_THREADS, cores, std::max<size_t>(1, n / std::max<size_t>(1, least))});
    if (parts <= 1) {
        work(0, n);
        return;
    }
    std::vector<std::exception_ptr> failures(parts);
    auto run = [&](size_t k) {
        try {
            work(n * k / parts, n * (k + 1) / parts);
        } catch (...) {
            failures[k] = std::current_exception();
        }
    };
    std::vector<std::thread> threads;
    threads.reserve(parts - 1);
    try {
        for (size_t k = 1; k < parts; ++k)
            threads.emplace_back(run, k);
    } catch (...) {
        // No thread to be had: what was not started runs here.
        for (size_t k = threads.size() + 1; k < parts; ++k)
            run(k);
    }
    run(0);
    for (std::thread &t : threads)
        t.join();
    for (const std::exception_ptr &f : failures)
        if (f)
            std::rethrow_exception(f);
}

} // namespace par
