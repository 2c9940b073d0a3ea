#include "core/gui/slices.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <QTimer>

#include <utility>

namespace slices {

namespace {

int g_depth = 0;
int g_sliceMs = SLICE_MS;

// Marks the event loop as running inside some work, for busy().
struct Inside
{
    Inside() { ++g_depth; }
    ~Inside() { --g_depth; }
    Inside(const Inside &) = delete;
    Inside &operator=(const Inside &) = delete;
};

} // namespace

int slice_ms()
{
    return g_sliceMs;
}

void set_slice_ms(int ms)
{
    g_sliceMs = ms;
}

Slicer::Slicer(Progress progress, int total)
    : m_progress(std::move(progress))
    , m_total(total)
{
    m_slice.start();
}

bool Slicer::breathe(int done)
{
    if (!due())
        return false;
    breathe_now(done);
    return true;
}

void Slicer::breathe_now(int done)
{
    if (m_progress)
        m_progress(done, m_total);
    const Inside inside;
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    m_slice.restart();
}

Aside::Aside(std::function<void()> work)
    : m_work(std::move(work))
{
    m_thread.reset(QThread::create([this] {
        try {
            m_work();
        } catch (...) {
            m_error = std::current_exception();
        }
    }));
    m_thread->start();
}

Aside::~Aside()
{
    m_thread->wait();
}

void Aside::wait()
{
    // Short work ends before the window could notice it.
    if (!m_thread->wait(unsigned(slice_ms()))) {
        QEventLoop loop;
        QObject::connect(m_thread.get(), &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
        // The thread tells it has finished a moment after its signal: a look now and then ends
        // the loop when the signal came before the connection.
        QTimer look;
        QObject::connect(&look, &QTimer::timeout, &loop, [this, &loop] {
            if (m_thread->isFinished())
                loop.quit();
        });
        look.start(10);
        const Inside inside;
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        m_thread->wait();
    }
    if (m_error)
        std::rethrow_exception(std::exchange(m_error, nullptr));
}

void aside(const std::function<void()> &work)
{
    Aside(work).wait();
}

bool busy()
{
    return g_depth > 0;
}

} // namespace slices
