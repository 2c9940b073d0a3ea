// Work shared out among threads: every item once, a short run on the calling thread alone, and
// a failure in any range thrown again once every range has ended.

#include "core/parallel.h"

#include <QtTest>

#include <atomic>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

class TstParallel : public QObject
{
    Q_OBJECT
private slots:
    void everyItemOnce_data();
    void everyItemOnce();
    void failureAfterEveryRange();
};

void TstParallel::everyItemOnce_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<int>("least");
    QTest::addColumn<bool>("alone"); // the whole run on the calling thread, in one call
    QTest::newRow("nothing") << 0 << 100 << true;
    QTest::newRow("one item") << 1 << 100 << true;
    QTest::newRow("just short of two ranges") << 199 << 100 << true;
    QTest::newRow("uneven ranges") << 1003 << 100 << false;
    QTest::newRow("long run") << 100000 << 10000 << false;
}

void TstParallel::everyItemOnce()
{
    QFETCH(int, n);
    QFETCH(int, least);
    QFETCH(bool, alone);
    std::vector<std::atomic<int>> seen(static_cast<size_t>(n));
    std::mutex lock;
    std::vector<std::pair<size_t, size_t>> ranges;
    std::vector<std::thread::id> threads;
    par::for_ranges(size_t(n), size_t(least), [&](size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i)
            ++seen[i];
        const std::lock_guard<std::mutex> hold(lock);
        ranges.emplace_back(begin, end);
        threads.push_back(std::this_thread::get_id());
    });
    for (int i = 0; i < n; ++i)
        QCOMPARE(seen[size_t(i)].load(), 1);
    if (alone) {
        QCOMPARE(int(ranges.size()), 1);
        QCOMPARE(threads.front(), std::this_thread::get_id());
    } else if (std::thread::hardware_concurrency() > 1) {
        QVERIFY(ranges.size() > 1);
        for (const auto &[begin, end] : ranges)
            QVERIFY(end - begin >= size_t(least));
    }
}

void TstParallel::failureAfterEveryRange()
{
    std::atomic<int> done{0};
    std::atomic<int> failedSize{0};
    try {
        par::for_ranges(40000, 10000, [&](size_t begin, size_t end) {
            if (end == 40000) {
                failedSize = int(end - begin);
                throw std::runtime_error("last range");
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            done += int(end - begin);
        });
        QFAIL("no exception");
    } catch (const std::runtime_error &e) {
        QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("last range"));
    }
    // Every other range had ended before the failure came back.
    QCOMPARE(done.load(), 40000 - failedSize.load());
}

QTEST_GUILESS_MAIN(TstParallel)
#include "tst_parallel.moc"
