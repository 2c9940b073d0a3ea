#pragma once
// Small workers for the pause-protocol tests: a reader that sends a script of messages and
// follows the reader's side of the protocol, and a writer that sends C3 notices.

#include "core/state.h"
#include "core/worker.h"
#include "mainwindow/gui/mainwin.h"

#include <QSemaphore>
#include <QStringList>

#include <memory>

struct Msg
{
    QString code, kind, detail;
};

class FakeReader : public ReaderWorker
{
    Q_OBJECT
public:
    using ReaderWorker::ReaderWorker;
    QList<Msg> script;
    // Filled by run(): the answer each wait returned, and isYes_press as read after it. Shared,
    // so a test still reads it after the finished worker has been deleted.
    struct Record
    {
        QList<bool> answers;
        QList<bool> isYesSeen;
        bool readToEnd = false;
        QSemaphore atGate; // released just before each wait
    };
    std::shared_ptr<Record> rec = std::make_shared<Record>();

protected:
    void run() override
    {
        for (const Msg &m : script) {
            emit message_signal(m.code, m.kind, m.detail);
            rec->atGate.release();
            const bool answer = waitAtGate();
            if (m.kind == QLatin1String("C2") && mod::window)
                mod::window->dely_thread();
            rec->answers << answer;
            rec->isYesSeen << mod::isYes_press;
            if (m.kind == QLatin1String("C1") || !answer) {
                // As a reader: every stop but an open failure asks for del_thread.
                if (mod::window && m.code != QLatin1String("cuo_qindanfile"))
                    mod::window->del_thread();
                return;
            }
        }
        rec->readToEnd = true;
        emit update_date(ListRows{});
    }
};

class FakeWriter : public Worker
{
    Q_OBJECT
public:
    using Worker::Worker;
    QList<Msg> script;

protected:
    void run() override
    {
        emit pbar_maxvalue(3);
        for (int i = 0; i < 3; ++i)
            emit valueChange(i);
        for (const Msg &m : script)
            emit message_signal(m.code, m.kind, m.detail);
    }
};
