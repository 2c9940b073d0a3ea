#pragma once
// Base of the long-running workers (sales-list readers, workbook writers). A worker never
// touches a widget: it reports through its signals, which the main window receives queued in
// the GUI thread. A reader that has sent a question (C1 or C2) waits at its own gate until the
// GUI thread has recorded the answer and opened the gate.

#include "core/brannic_export.h"
#include "core/listrow.h"
#include "core/messages.h"

#include <QMutex>
#include <QQueue>
#include <QThread>
#include <QWaitCondition>

class BRANNIC_EXPORT Worker : public QThread
{
    Q_OBJECT
public:
    explicit Worker(QObject *parent = nullptr);
    // A worker still running is asked to stop and awaited: a running QThread is never destroyed.
    ~Worker() override;

    // True for the sales-list readers: their end brings back the idle status text.
    virtual bool is_reader() const { return false; }

    // Worker side. Waits at the gate until it is opened and returns the answer recorded with
    // that opening (true: skip the row and go on; false: stop). An opening that came before
    // the wait is kept, so the wait then ends at once. After a stop request it returns false
    // without waiting.
    bool waitAtGate();

    // GUI side. Records the answer first, then opens the gate once.
    void openGate(bool answer);

    // Asks the worker to end: every wait at the gate, present or future, answers false (中止),
    // and stopRequested() becomes true. A long loop in run() should test stopRequested().
    void requestStop();
    bool stopRequested() const;

    // Number that tells this worker apart from every other of the run (addresses may be reused).
    quint64 serial() const { return m_serial; }

    // Emits message_signal with the names of the code and the kind.
    void send(MsgCode code, MsgKind kind, const QString &detail = QString());

signals:
    void pbar_maxvalue(int maximum);
    void valueChange(int value);
    void message_signal(const QString &msg, const QString &type_msg, const QString &err);

private:
    mutable QMutex m_mutex;
    QWaitCondition m_opened;
    QQueue<bool> m_answers; // one entry per opening not yet taken by a wait
    bool m_stop = false;
    const quint64 m_serial;
};

// Base of the three sales-list readers: adds the rows signal.
class BRANNIC_EXPORT ReaderWorker : public Worker
{
    Q_OBJECT
public:
    using Worker::Worker;
    bool is_reader() const override { return true; }

signals:
    void update_date(const ListRows &list_qindan);
};
