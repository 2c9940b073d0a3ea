// The one clock: a double pins every reading, from any thread, and the system's clock is back
// when the double goes.
#include "core/clock.h"
#include "support/test_clock.h"

#include <QThread>
#include <QtTest>

class TstClock : public QObject
{
    Q_OBJECT
private slots:
    void doublePinsEveryReadingWhileItLives();
};

void TstClock::doublePinsEveryReadingWhileItLives()
{
    const QDateTime pinned(QDate(2021, 12, 25), QTime(15, 30, 46));
    {
        const TestClock clock(pinned);
        QCOMPARE(Clock::now(), pinned);
        QDateTime inThread;
        QScopedPointer<QThread> reader(QThread::create([&inThread] { inThread = Clock::now(); }));
        reader->start();
        QVERIFY(reader->wait(10000));
        QCOMPARE(inThread, pinned);
    }
    const QDateTime before = QDateTime::currentDateTime();
    const QDateTime read = Clock::now();
    QVERIFY(read >= before && read <= QDateTime::currentDateTime());
}

QTEST_APPLESS_MAIN(TstClock)
#include "tst_clock.moc"
