// The worker host: progress, the message dispatcher with the pause protocol, and the start and
// end of a worker.
#include "core/gui/worker_host.h"

#include "core/gui/msgbox.h"
#include "core/messages.h"
#include "core/state.h"

#include <QFrame>
#include <QLabel>
#include <QProgressBar>

WorkerHost::WorkerHost(QPointer<Worker> &current, const Widgets &widgets, QObject *parent)
    : QObject(parent), m_current(current), m_w(widgets)
{
}

void WorkerHost::end_progress()
{
    m_w.bar->hide();
    m_w.frame->hide();
    show_status(IDLE_STATUS_TEXT);
}

void WorkerHost::show_status(const QString &text)
{
    m_w.status->setText(text);
}

QString WorkerHost::status_text() const
{
    return m_w.status->text();
}

void WorkerHost::set_maximum(int maximum)
{
    m_w.bar->setMinimum(1);
    m_w.bar->setMaximum(maximum);
}

void WorkerHost::set_value(int value)
{
    m_w.bar->setValue(value);
}

slices::Progress WorkerHost::progress()
{
    return [this](int done, int total) {
        if (!m_w.frame->isVisible())
            show_frame();
        m_w.bar->setRange(0, total);
        m_w.bar->setValue(done);
    };
}

void WorkerHost::hide_frame()
{
    m_w.bar->setValue(1);
    m_w.bar->hide();
    m_w.frame->hide();
}

void WorkerHost::message(const QString &code, const QString &kind, const QString &detail, Worker *sender)
{
    // The gate to open is that of the worker that sent this message, not whatever the current
    // one is by the time the user has answered.
    QPointer<Worker> from = sender;
    if (!from)
        from = m_current;
    const std::optional<MsgKind> k = kind_from_name(kind);
    const bool waits = k == MsgKind::C1 || k == MsgKind::C2;
    if (m_closing) {
        // Closing has already stopped the workers; a message still queued asks nothing.
        if (waits && from)
            from->openGate(false);
        return;
    }
    if (!k)
        return;

    const QString text = message_text(code, detail);
    const QString ok = QStringLiteral("确定");
    guarded(m_w.window, [&] {
        if (k == MsgKind::C1) {
            hide_frame();
            if (from && from->is_reader()) {
                // A read that could not open its workbook keeps the loading text; every read
                // that stops leaves the table with the list it showed before.
                if (code_from_name(code) == MsgCode::cuo_qindanfile)
                    m_statusKeptFor = from->serial();
                emit readStopped();
            }
            const int clicked = show_msgbox(m_w.window, text, pic::warning, 450, {ok});
            record_answer(clicked == 0);
        } else if (k == MsgKind::C2) {
            record_answer(false);
            const int clicked = show_msgbox(m_w.window, text, pic::warning, 350,
                                            {QStringLiteral("跳过继续"), QStringLiteral("中止")}, 1);
            if (clicked == 0) {
                record_answer(true);
            } else {
                hide_frame();
                show_status(IDLE_STATUS_TEXT);
                emit readStopped();
            }
        } else {
            const int clicked = show_msgbox(m_w.window, text, pic::information, 350, {ok});
            hide_frame();
            record_answer(clicked == 0);
        }
    });
    // The answer is recorded above, before the reader leaves its wait and reads it.
    if (waits)
        open_gate(from);
}

void WorkerHost::record_answer(bool answer)
{
    m_answer = answer;
    mod::isYes_press = answer;
}

void WorkerHost::open_gate(Worker *worker)
{
    if (worker)
        worker->openGate(m_answer);
}

void WorkerHost::suspend()
{
    // Only a worker waits at its gate; called in the GUI thread this does nothing.
    if (auto *worker = qobject_cast<Worker *>(QThread::currentThread()))
        worker->waitAtGate();
}

void WorkerHost::resume()
{
    open_gate(m_current);
}

void WorkerHost::delay()
{
    if (QThread::currentThread() != thread())
        QThread::msleep(30);
}

void WorkerHost::worker_ended(Worker *from)
{
    if (QThread::currentThread() != thread()) {
        // Called by a worker in its own thread: the steps run in the GUI thread.
        auto *worker = qobject_cast<Worker *>(QThread::currentThread());
        const quint64 serial = worker ? worker->serial() : 0;
        const bool reader = worker && worker->is_reader();
        QMetaObject::invokeMethod(
            this, [this, serial, reader] { end_worker(serial, reader); }, Qt::QueuedConnection);
        return;
    }
    if (from) {
        end_worker(from->serial(), from->is_reader());
        return;
    }
    // A direct call in the GUI thread concerns the current worker.
    end_worker(m_current ? m_current->serial() : 0, m_current && m_current->is_reader());
}

void WorkerHost::end_worker(quint64 serial, bool reader)
{
    if (m_current && m_current->serial() != serial)
        return; // a newer worker owns the progress display
    m_w.bar->hide();
    m_w.frame->hide();
    m_current = nullptr;
    if (reader && serial != m_statusKeptFor)
        show_status(IDLE_STATUS_TEXT);
}

bool WorkerHost::may_start_worker()
{
    if (!m_current || !m_current->isRunning())
        return true;
    notice(m_w.window, QStringLiteral("<p>正在处理上一项任务，请等它完成后再试。</p>"), pic::information, 300);
    return false;
}

void WorkerHost::show_frame()
{
    const QRect area = m_w.centreOver->geometry();
    m_w.frame->move(area.x() + (area.width() - m_w.frame->width()) / 2,
                    area.y() + (area.height() - m_w.frame->height()) / 2);
    m_w.bar->show();
    m_w.frame->show();
    m_w.frame->raise();
}

bool WorkerHost::start(Worker *worker)
{
    if (!worker)
        return false;
    if (!may_start_worker()) {
        worker->deleteLater();
        return false;
    }
    m_current = worker;
    const quint64 serial = worker->serial();
    const bool reader = worker->is_reader();
    connect(worker, &QThread::finished, this, [this, serial, reader] { end_worker(serial, reader); },
            Qt::QueuedConnection);
    connect(worker, &QThread::finished, worker, &QObject::deleteLater, Qt::QueuedConnection);
    connect(worker, &Worker::pbar_maxvalue, this, &WorkerHost::set_maximum, Qt::QueuedConnection);
    connect(worker, &Worker::valueChange, this, &WorkerHost::set_value, Qt::QueuedConnection);
    QPointer<Worker> from = worker;
    connect(worker, &Worker::message_signal, this,
            [this, from](const QString &code, const QString &kind, const QString &detail) {
                message(code, kind, detail, from);
            },
            Qt::QueuedConnection);
    if (auto *rows = qobject_cast<ReaderWorker *>(worker)) {
        QPointer<ReaderWorker> source = rows;
        connect(rows, &ReaderWorker::update_date, this,
                [this, source](const ListRows &list) { emit rowsRead(source.data(), list); }, Qt::QueuedConnection);
    }
    worker->start();
    return true;
}

void WorkerHost::stop_all(QObject *owner)
{
    QList<Worker *> workers = owner->findChildren<Worker *>(QString(), Qt::FindDirectChildrenOnly);
    if (m_current && !workers.contains(m_current.data()))
        workers << m_current.data();
    for (Worker *worker : workers) {
        if (worker->isRunning()) {
            record_answer(false);
            worker->requestStop();
        }
    }
    for (Worker *worker : workers)
        worker->wait();
}
