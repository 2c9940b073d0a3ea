// Worker control of the main window: progress slots, the message dispatcher with the pause
// protocol, and the start and end of a worker.
#include "mainwindow/gui/mainwin.h"
#include "mainwindow/gui/progress_frame.h"

#include "core/errors.h"
#include "core/gui/msgbox.h"
#include "core/messages.h"
#include "core/state.h"

#include <QLabel>

void MainWin::end_progress()
{
    pBar->hide();
    frm_pbar->hide();
    show_status(IDLE_STATUS_TEXT);
}

void MainWin::show_status(const QString &text)
{
    m_status->setText(text);
}

QString MainWin::status_text() const
{
    return m_status->text();
}

void MainWin::set_pbarmaxvale(int maximum)
{
    pBar->setMinimum(1);
    pBar->setMaximum(maximum);
}

void MainWin::refresh_progressbar(int value)
{
    pBar->setValue(value);
}

void MainWin::showmessage(const QString &code, const QString &kind, const QString &detail)
{
    // The gate to open is that of the worker that sent this message, not whatever _thread
    // holds by the time the user has answered.
    QPointer<Worker> from = qobject_cast<Worker *>(sender());
    if (!from)
        from = _thread;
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

    auto hide_progress = [this] {
        pBar->setValue(1);
        pBar->hide();
        frm_pbar->hide();
    };
    const QString text = message_text(code, detail);
    const QString ok = QStringLiteral("确定");
    try {
        if (k == MsgKind::C1) {
            hide_progress();
            if (from && from->is_reader()) {
                // A read that could not open its workbook keeps the loading text; every read
                // that stops leaves the table with the list it showed before.
                if (code_from_name(code) == MsgCode::cuo_qindanfile)
                    m_statusKeptFor = from->serial();
                back_to_shown_list();
            }
            const int clicked = show_msgbox(this, text, pic::warning, 450, {ok});
            mod::isYes_press = clicked == 0;
        } else if (k == MsgKind::C2) {
            mod::isYes_press = false;
            const int clicked = show_msgbox(this, text, pic::warning, 350,
                                            {QStringLiteral("跳过继续"), QStringLiteral("中止")}, 1);
            if (clicked == 0) {
                mod::isYes_press = true;
            } else {
                hide_progress();
                show_status(IDLE_STATUS_TEXT);
                back_to_shown_list();
            }
        } else {
            const int clicked = show_msgbox(this, text, pic::information, 350, {ok});
            hide_progress();
            mod::isYes_press = clicked == 0;
        }
    } catch (const AppError &e) {
        show_error_box(this, e.message());
    } catch (const std::exception &e) {
        show_error_box(this, QString::fromUtf8(e.what()));
    }
    // The answer is recorded above, before the reader leaves its wait and reads it.
    if (waits)
        open_gate(from);
}

void MainWin::open_gate(Worker *worker)
{
    if (worker)
        worker->openGate(mod::isYes_press);
}

void MainWin::onSuspendThread()
{
    // Only a worker waits at its gate; called in the GUI thread this does nothing.
    if (auto *worker = qobject_cast<Worker *>(QThread::currentThread()))
        worker->waitAtGate();
}

void MainWin::onResumeThread()
{
    open_gate(_thread);
}

void MainWin::dely_thread()
{
    if (QThread::currentThread() != thread())
        QThread::msleep(30);
}

void MainWin::del_thread()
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
    if (auto *worker = qobject_cast<Worker *>(sender())) {
        end_worker(worker->serial(), worker->is_reader());
        return;
    }
    // A direct call in the GUI thread concerns the worker in _thread.
    end_worker(_thread ? _thread->serial() : 0, _thread && _thread->is_reader());
}

void MainWin::end_worker(quint64 serial, bool reader)
{
    if (_thread && _thread->serial() != serial)
        return; // a newer worker owns the progress display
    pBar->hide();
    frm_pbar->hide();
    _thread = nullptr;
    if (reader && serial != m_statusKeptFor)
        show_status(IDLE_STATUS_TEXT);
}

bool MainWin::may_start_worker()
{
    if (!_thread || !_thread->isRunning())
        return true;
    show_msgbox(this, QStringLiteral("<p>正在处理上一项任务，请等它完成后再试。</p>"), pic::information, 300,
                {QStringLiteral("确定")});
    return false;
}

slices::Progress frame_progress(MainWin *window)
{
    return [window](int done, int total) {
        if (!window->frm_pbar->isVisible())
            window->show_pbar_frame();
        window->pBar->setRange(0, total);
        window->pBar->setValue(done);
    };
}

void MainWin::show_pbar_frame()
{
    const QRect area = table_qindan->geometry();
    frm_pbar->move(area.x() + (area.width() - frm_pbar->width()) / 2,
                   area.y() + (area.height() - frm_pbar->height()) / 2);
    pBar->show();
    frm_pbar->show();
    frm_pbar->raise();
}

bool MainWin::start_worker(Worker *worker)
{
    if (!worker)
        return false;
    if (!may_start_worker()) {
        worker->deleteLater();
        return false;
    }
    _thread = worker;
    connect(worker, &QThread::finished, this, &MainWin::del_thread, Qt::QueuedConnection);
    connect(worker, &QThread::finished, worker, &QObject::deleteLater, Qt::QueuedConnection);
    connect(worker, &Worker::pbar_maxvalue, this, &MainWin::set_pbarmaxvale, Qt::QueuedConnection);
    connect(worker, &Worker::valueChange, this, &MainWin::refresh_progressbar, Qt::QueuedConnection);
    connect(worker, &Worker::message_signal, this, &MainWin::showmessage, Qt::QueuedConnection);
    if (auto *reader = qobject_cast<ReaderWorker *>(worker))
        connect(reader, &ReaderWorker::update_date, this, &MainWin::fill_qindantable, Qt::QueuedConnection);
    worker->start();
    return true;
}

void MainWin::stop_workers()
{
    QList<Worker *> workers = findChildren<Worker *>(QString(), Qt::FindDirectChildrenOnly);
    if (_thread && !workers.contains(_thread.data()))
        workers << _thread.data();
    for (Worker *worker : workers) {
        if (worker->isRunning()) {
            mod::isYes_press = false;
            worker->requestStop();
        }
    }
    for (Worker *worker : workers)
        worker->wait();
}
