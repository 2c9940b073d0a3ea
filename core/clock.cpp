/*
 * Holds one installed clock behind a mutex, which install() replaces and now() reads; with none
 * installed, now() reads the system's local time.
 */
#include "core/clock.h"

#include <QMutex>
#include <QMutexLocker>

namespace {

QMutex &installed_mutex()
{
    static QMutex m;
    return m;
}

std::shared_ptr<Clock> &installed()
{
    static std::shared_ptr<Clock> clock;
    return clock;
}

} // namespace

Clock::~Clock() = default;

QDateTime Clock::now()
{
    // The copy is taken under the lock and read after it, so the clock stays alive even if
    // install() replaces it meanwhile.
    std::shared_ptr<Clock> clock;
    {
        QMutexLocker lock(&installed_mutex());
        clock = installed();
    }
    return clock ? clock->local_now() : QDateTime::currentDateTime();
}

void Clock::install(std::shared_ptr<Clock> clock)
{
    QMutexLocker lock(&installed_mutex());
    installed() = std::move(clock);
}
