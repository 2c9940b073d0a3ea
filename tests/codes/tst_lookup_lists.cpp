// The catalogue lookup lists: rebuilt from SPXX, and the copy a reader thread works from.
#include "catalogue/codes/lookup_lists.h"
#include "catalogue/codes/name_index.h"
#include "core/state.h"
#include "fixture.h"

#include <QThread>
#include <QtTest>

#include <atomic>

using fixture::spxx_row;

namespace {

// A unit whose every entry names its generation, so a mixed unit shows.
void publish_generation(int gen)
{
    QStringList names, codes;
    const int n = 50 + gen % 37;
    for (int i = 0; i < n; ++i) {
        names << QStringLiteral("n%1_%2").arg(gen).arg(i);
        codes << QStringLiteral("c%1_%2").arg(gen).arg(i);
    }
    publish_catalogue(names, codes);
}

// Empty text when the copy is one whole generation, else what is wrong with it.
QString check_copy(const CatalogueCopy &c)
{
    if (c.names.size() != c.count || c.codes.size() != c.count)
        return QStringLiteral("lengths %1/%2, count %3").arg(c.names.size()).arg(c.codes.size()).arg(c.count);
    if (c.count == 0)
        return {};
    const QString gen = c.names.first().section('_', 0, 0).mid(1);
    if (c.count != 50 + gen.toInt() % 37)
        return QStringLiteral("count %1 of generation %2").arg(c.count).arg(gen);
    for (int i = 0; i < c.count; ++i)
        if (c.names.at(i) != QStringLiteral("n%1_%2").arg(gen).arg(i)
            || c.codes.at(i) != QStringLiteral("c%1_%2").arg(gen).arg(i))
            return QStringLiteral("entry %1: %2 %3 in generation %4").arg(i).arg(c.names.at(i), c.codes.at(i), gen);
    return {};
}

} // namespace

class TstLookupLists : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void reRead_data();
    void reRead();
    void reReadFailureKeepsLists_data();
    void reReadFailureKeepsLists();
    void readerCopyOutlivesRebuilds();
    void copiesTakenInReaderThreadAreWhole();
};

void TstLookupLists::init()
{
    fixture::remove_db();
    publish_catalogue({}, {});
}

void TstLookupLists::reRead_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::newRow("empty catalogue") << QStringList();
    QTest::newRow("duplicates and blank-padded names, in table order")
        << QStringList{"钢笔", "钢笔 ", " 钢笔", "铅笔", "钢笔", ""};
}

void TstLookupLists::reRead()
{
    QFETCH(QStringList, names);
    publish_catalogue({"old"}, {"1"});
    QList<QVariantList> sql{fixture::create_spxx()};
    QStringList codes;
    for (int i = 0; i < names.size(); ++i) {
        codes << QStringLiteral(" 30704010000000000%1").arg(i, 2, 10, QChar('0'));
        sql << spxx_row(names.at(i), codes.last());
    }
    fixture::sql(sql);
    re_read_bianma_data();
    QCOMPARE(mod::bianma_name, names);
    QCOMPARE(mod::bianma_code, codes);
    QCOMPARE(mod::num_bianma, names.size());
    const CatalogueCopy c = catalogue_copy();
    QCOMPARE(c.names, names);
    QCOMPARE(c.codes, codes);
    QCOMPARE(c.count, names.size());
}

void TstLookupLists::reReadFailureKeepsLists_data()
{
    QTest::addColumn<QString>("setup");
    QTest::newRow("no System.db") << "";
    QTest::newRow("no SPXX table") << "CREATE TABLE KHXX (MC TEXT)";
    QTest::newRow("SPXX without SSFLBM") << "CREATE TABLE SPXX (MC TEXT)";
    QTest::newRow("not a database") << "garbage";
}

void TstLookupLists::reReadFailureKeepsLists()
{
    QFETCH(QString, setup);
    if (setup == "garbage") {
        QFile f(fixture::db_path());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'x'));
    } else if (!setup.isEmpty()) {
        fixture::sql({{setup}});
        if (setup.contains("SPXX"))
            fixture::sql({{"INSERT INTO SPXX VALUES ('新')"}});
    }
    publish_catalogue({"钢笔", "钢笔"}, {"1", "2"});
    re_read_bianma_data(); // silent: no box, no exception
    QCOMPARE(mod::bianma_name, (QStringList{"钢笔", "钢笔"}));
    QCOMPARE(mod::bianma_code, (QStringList{"1", "2"}));
    QCOMPARE(mod::num_bianma, 2);
}

void TstLookupLists::readerCopyOutlivesRebuilds()
{
    // The GUI thread starts a reader with a copy, then rebuilds the lists again and again while
    // the reader goes through its copy; the reader must see its own unit unchanged throughout.
    publish_generation(0);
    const CatalogueCopy taken = catalogue_copy();
    std::atomic<bool> stop{false};
    std::atomic<int> passes{0};
    QString fault;
    QScopedPointer<QThread> reader(QThread::create([&] {
        const CatalogueCopy mine = taken;
        while (!stop.load() && fault.isEmpty()) {
            QString problem = check_copy(mine);
            if (problem.isEmpty() && codes::NameIndex::find_once(mine, QStringLiteral(" n0_7 ")) != 7)
                problem = QStringLiteral("lookup in the copy");
            if (problem.isEmpty() && !mine.names.first().startsWith(QLatin1String("n0_")))
                problem = QStringLiteral("the copy changed generation");
            fault = problem;
            passes.fetch_add(1);
        }
    }));
    reader->start();
    for (int gen = 1; gen <= 2000; ++gen) {
        publish_generation(gen);
        if (gen % 200 == 0)
            re_read_bianma_data(); // a failing reload (no SPXX) in between changes nothing
    }
    while (passes.load() < 20 && reader->isRunning())
        QThread::msleep(1);
    stop = true;
    QVERIFY(reader->wait(10000));
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    QCOMPARE(check_copy(taken), QString());
    QVERIFY(taken.names.first().startsWith(QLatin1String("n0_")));
    QCOMPARE(mod::bianma_name.first(), QString("n2000_0"));
    QCOMPARE(mod::num_bianma, 50 + 2000 % 37);
}

void TstLookupLists::copiesTakenInReaderThreadAreWhole()
{
    // A reader that takes its copy in its own thread gets one whole unit, never names of one
    // rebuild with codes of another.
    publish_generation(0);
    std::atomic<bool> stop{false};
    std::atomic<int> copies{0};
    QString fault;
    QScopedPointer<QThread> reader(QThread::create([&] {
        while (!stop.load() && fault.isEmpty()) {
            fault = check_copy(catalogue_copy());
            copies.fetch_add(1);
        }
    }));
    reader->start();
    for (int gen = 1; gen <= 3000 || copies.load() < 200; ++gen) {
        publish_generation(gen);
        if (!reader->isRunning())
            break;
    }
    stop = true;
    QVERIFY(reader->wait(10000));
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
}

QTEST_GUILESS_MAIN(TstLookupLists)
#include "tst_lookup_lists.moc"
