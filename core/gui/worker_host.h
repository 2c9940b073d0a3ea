#pragma once
// The host of the long-running workers: it starts a worker, connects its signals, shows its
// progress in the progress frame, answers its messages (the pause protocol) and ends it. It
// serves the widgets it is built with: the progress frame and its bar, the status label, the
// widget the frame is centred over, and the window its boxes belong to. One worker runs at a
// time; the slot that holds it is the window's (`current`).

#include "core/brannic_export.h"
#include "core/gui/slices.h"
#include "core/listrow.h"
#include "core/worker.h"

#include <QObject>
#include <QPointer>
#include <QString>

class QFrame;
class QLabel;
class QProgressBar;
class QWidget;

class BRANNIC_EXPORT WorkerHost : public QObject
{
    Q_OBJECT
public:
    struct Widgets
    {
        QWidget *window;     // parent of every box the host shows
        QFrame *frame;       // frm_pbar
        QProgressBar *bar;   // pBar, inside the frame
        QLabel *status;      // the status text
        QWidget *centreOver; // the frame is centred over this widget
    };

    WorkerHost(QPointer<Worker> &current, const Widgets &widgets, QObject *parent);

    // The worker that runs, if any.
    Worker *current() const { return m_current.data(); }
    QProgressBar *bar() const { return m_w.bar; }

    // Worker starts. A starter calls may_start_worker() before it asks anything; while a worker
    // runs it shows a short notice and returns false. show_frame() centres the frame over its
    // widget and shows it with the bar. start() stores the worker as the current one, connects
    // its signals (finished, progress, messages, and the rows of a reader, which come out as
    // rowsRead) and starts it; it refuses (and disposes of the worker) while another one runs.
    bool may_start_worker();
    void show_frame();
    bool start(Worker *worker);
    // Asks every running worker that is a direct child of `owner` (and the current one) to stop
    // (answer 中止, gate opened) and waits until each ended.
    void stop_all(QObject *owner);
    // The window closes: a message still queued asks nothing from then on.
    void set_closing() { m_closing = true; }
    bool closing() const { return m_closing; }

    // Hides the progress frame and shows the idle status text.
    void end_progress();
    // Hides the progress frame and sets the bar back to 1; the status text stays.
    void hide_frame();
    // The status text, kept in a label: a menu's status tips, which clear a status-bar message,
    // only cover it while they are shown.
    void show_status(const QString &text);
    QString status_text() const;

    // The bar's range 1..maximum, and its value.
    void set_maximum(int maximum);
    void set_value(int value);
    // The progress frame as the progress of work in slices: shows the frame (again) when it is
    // hidden and sets the bar to `done` of `total` (a busy bar when the total is 0).
    slices::Progress progress();

    // A message of a worker (`from`; none: the current one): shown in its box, the answer
    // recorded in isYes_press, then the gate of the sender opened when the message waits.
    void message(const QString &code, const QString &kind, const QString &detail, Worker *from);
    // Called in a worker's own thread: waits at that worker's gate (nothing in the GUI thread).
    void suspend();
    // Opens the gate of the current worker with the answer recorded.
    void resume();
    // A short pause of a worker between two rows (nothing in the GUI thread).
    void delay();
    // The end of a worker (`from`; none: the current one). Called in a worker's thread, the
    // steps run later in the GUI thread. The frame is hidden and the slot emptied unless a newer
    // worker owns them; the end of a reader brings back the idle status text.
    void worker_ended(Worker *from);

signals:
    // Rows a reader delivered (its update_date), with the reader that read them.
    void rowsRead(const ReaderWorker *reader, const ListRows &rows);
    // A read stopped by its message (C1, or C2 answered 中止): the list shown before stays.
    void readStopped();

private:
    void end_worker(quint64 serial, bool reader);
    // The user's answer to a worker's message, kept here and written to isYes_press.
    void record_answer(bool answer);
    // Opens the worker's gate with the answer recorded last.
    void open_gate(Worker *worker);

    QPointer<Worker> &m_current;
    Widgets m_w;
    bool m_closing = false;
    // The answer recorded last (isYes_press, which nothing reads back): true = skip and go on.
    bool m_answer = false;
    // The reader whose open failure keeps the loading status text when it ends.
    quint64 m_statusKeptFor = 0;
};
