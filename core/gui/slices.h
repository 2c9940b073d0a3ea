#pragma once
// Long work in the GUI thread without a frozen window. The work runs in slices: between two
// slices the event loop paints, runs timers and queued calls, while the user's input waits and
// is delivered, in order, once the work has ended; so nothing the user does can change what the
// work is changing. Work that needs no widget runs in a thread of its own while the event loop
// runs the same way. Short work never lets the event loop run at all.

#include "core/brannic_export.h"

#include <QElapsedTimer>
#include <QThreadPool>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

class QThread;

namespace slices {

// How long one slice of GUI-thread work runs before the event loop gets its turn; a table that
// fills repaints at most this often.
inline constexpr int SLICE_MS = 50;

// The slice length in force: SLICE_MS unless set otherwise. A test sets 0 to have the event loop
// run between any two steps of the work, however short the work is.
BRANNIC_EXPORT int slice_ms();
BRANNIC_EXPORT void set_slice_ms(int ms);

// Told how far the work is: `done` of `total` steps.
using Progress = std::function<void(int done, int total)>;

// The clock of one piece of work of `total` steps. Call breathe() often; once a slice has taken
// its time it tells the progress, then lets the event loop run.
class BRANNIC_EXPORT Slicer
{
public:
    explicit Slicer(Progress progress = {}, int total = 0);
    // Whether the current slice has taken its time.
    bool due() const { return m_slice.elapsed() >= slice_ms(); }
    // When the slice is due: tells the progress (`done` steps), runs the event loop (the user's
    // input held back) and starts the next slice; true when it did.
    bool breathe(int done = 0);
    // The same whether the slice is due or not.
    void breathe_now(int done = 0);

private:
    Progress m_progress;
    int m_total;
    QElapsedTimer m_slice;
};

// Work that runs in a thread of its own from the moment it is made; wait() collects it. The
// work must not touch widgets. Destroying it waits for the work to end.
class BRANNIC_EXPORT Aside
{
public:
    explicit Aside(std::function<void()> work);
    ~Aside();
    Aside(const Aside &) = delete;
    Aside &operator=(const Aside &) = delete;

    // Returns once the work has ended; meanwhile the event loop runs with the user's input held
    // back. An exception the work threw is thrown here (once).
    void wait();

private:
    std::function<void()> m_work;
    std::exception_ptr m_error;
    std::unique_ptr<QThread> m_thread;
};

// Runs the work aside and waits for it.
BRANNIC_EXPORT void aside(const std::function<void()> &work);

// The same for work with a result.
template <typename T>
T aside(const std::function<T()> &work)
{
    std::optional<T> result;
    aside(std::function<void()>([&] { result.emplace(work()); }));
    return std::move(*result);
}

// Lets go of a value in a thread of the pool, without waiting: freeing a large list (hundreds of
// thousands of texts) does not hold the window. A value still shared elsewhere is freed by its
// last holder, wherever that is.
template <typename T>
void let_go(T &&value)
{
    auto held = std::make_shared<std::decay_t<T>>(std::forward<T>(value));
    QThreadPool::globalInstance()->start([held = std::move(held)]() mutable { held.reset(); });
}

// Whether the event loop runs inside some work at the moment (in a breathe() or a wait()): a
// queued call or timer that runs now must not change what that work is changing.
BRANNIC_EXPORT bool busy();

} // namespace slices
