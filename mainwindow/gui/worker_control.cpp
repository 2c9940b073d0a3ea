// The main window's worker slots: each hands the work to the worker host (core/gui/worker_host.h).
#include "mainwindow/gui/mainwin.h"
#include "mainwindow/gui/progress_frame.h"

#include "core/gui/worker_host.h"

void MainWin::end_progress() { m_workers->end_progress(); }
void MainWin::show_status(const QString &text) { m_workers->show_status(text); }
QString MainWin::status_text() const { return m_workers->status_text(); }
void MainWin::set_pbarmaxvale(int maximum) { m_workers->set_maximum(maximum); }
void MainWin::refresh_progressbar(int value) { m_workers->set_value(value); }
void MainWin::onSuspendThread() { m_workers->suspend(); }
void MainWin::onResumeThread() { m_workers->resume(); }
void MainWin::dely_thread() { m_workers->delay(); }
void MainWin::del_thread()
{
    // The sender is asked only in the window's own thread: a worker calls this from its thread.
    m_workers->worker_ended(QThread::currentThread() == thread() ? qobject_cast<Worker *>(sender()) : nullptr);
}
bool MainWin::may_start_worker() { return m_workers->may_start_worker(); }
void MainWin::show_pbar_frame() { m_workers->show_frame(); }
bool MainWin::start_worker(Worker *worker) { return m_workers->start(worker); }
void MainWin::stop_workers() { m_workers->stop_all(this); }

void MainWin::showmessage(const QString &code, const QString &kind, const QString &detail)
{
    m_workers->message(code, kind, detail, qobject_cast<Worker *>(sender()));
}

slices::Progress frame_progress(MainWin *window)
{
    return window->workers().progress();
}
