#include "core/worker.h"

#include <QAtomicInteger>
#include <QMutexLocker>

namespace {
quint64 next_serial()
{
    static QAtomicInteger<quint64> counter;
    return ++counter;
}
} // namespace

Worker::Worker(QObject *parent)
    : QThread(parent)
    , m_serial(next_serial())
{
    qRegisterMetaType<ListRows>("ListRows");
}

Worker::~Worker()
{
    if (isRunning()) {
        requestStop();
        wait();
    }
}

bool Worker::waitAtGate()
{
    QMutexLocker lock(&m_mutex);
    while (!m_stop && m_answers.isEmpty())
        m_opened.wait(&m_mutex);
    if (m_stop)
        return false;
    return m_answers.dequeue();
}

void Worker::openGate(bool answer)
{
    QMutexLocker lock(&m_mutex);
    m_answers.enqueue(answer);
    m_opened.wakeAll();
}

void Worker::requestStop()
{
    requestInterruption();
    QMutexLocker lock(&m_mutex);
    m_stop = true;
    m_opened.wakeAll();
}

bool Worker::stopRequested() const
{
    QMutexLocker lock(&m_mutex);
    return m_stop;
}

void Worker::send(MsgCode code, MsgKind kind, const QString &detail)
{
    emit message_signal(code_name(code), kind_name(kind), detail);
}
