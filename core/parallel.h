#pragma once
// Work over a long run of independent items shared out among a few threads: each thread takes
// one contiguous range, the calling thread the first. Filling megabytes of fresh memory is
// bound by the page faults of one thread; several threads take theirs side by side.

#include "core/brannic_export.h"

#include <cstddef>
#include <functional>

namespace par {

// Calls work(begin, end) over ranges that together cover [0, n) once, and returns when all
// have returned. Fewer than `least` items per range are not worth a thread: a short run is
// done in one call on the calling thread. The first exception thrown by any range is thrown
// again here, after every range has ended.
BRANNIC_EXPORT void for_ranges(size_t n, size_t least, const std::function<void(size_t, size_t)> &work);

} // namespace par
