// Creation of the tables of System.db on a fresh data folder, and nothing on an existing one.
#include "catalogue/codes/database_setup.h"
#include "catalogue/codes/spxx_store.h"
#include "core/errors.h"
#include "core/paths.h"
#include "core/system_db.h"
#include "fixture.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QtTest>

namespace {

QByteArray file_hash(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Sorted by name, so the order differs from the creation order ensure_database returns.
QStringList tables()
{
    QStringList out;
    for (const QStringList &r : fixture::rows("SELECT name FROM sqlite_master WHERE type='table' ORDER BY name"))
        out << r.first();
    return out;
}

// table_info puts each column's name at index 1 and its declared type at index 2, giving entries
// such as "MC TEXT".
QStringList columns(const QString &table)
{
    QStringList out;
    for (const QStringList &r : fixture::rows(QString("PRAGMA table_info(%1)").arg(table)))
        out << r.at(1) + ' ' + r.at(2);
    return out;
}

} // namespace

class TstDatabaseSetup : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void freshFolderThenSecondStart();
    void createdTablesKeepTextAsWritten();
    void existingDatabase_data();
    void existingDatabase();
    void unreadableDatabaseIsReported();
};

void TstDatabaseSetup::init()
{
    // An empty data folder: not even the folder exists.
    QVERIFY(QDir(get_datapath()).removeRecursively());
}

void TstDatabaseSetup::freshFolderThenSecondStart()
{
    // The return value is in creation order, while tables() below is alphabetical.
    QCOMPARE(ensure_database(), (QStringList{"KHXX", "SPXX", "ALLBM"}));
    QCOMPARE(tables(), (QStringList{"ALLBM", "KHXX", "SPXX"}));
    QCOMPARE(columns("SPXX"), (QStringList{"MC TEXT", "SL TEXT", "GGXH TEXT", "JLDW TEXT", "DJ TEXT", "SSFLBM TEXT",
                                           "BMJC TEXT", "JM TEXT", "YHZCLX TEXT", "LSLBS TEXT", "YHZC TEXT"}));
    QCOMPARE(columns("KHXX"), (QStringList{"BM TEXT", "MC TEXT", "JM TEXT", "SH TEXT", "DZDH TEXT", "YHZH TEXT",
                                           "YX TEXT", "BZ TEXT"}));
    QCOMPARE(columns("ALLBM").first(), QString("SPBM19 TEXT"));
    QCOMPARE(fixture::rows("SELECT * FROM SPXX").size(), 0);
    QCOMPARE(fixture::rows("SELECT * FROM KHXX").size(), 0);

    // Every sample row is a 19-digit code with a short name in the fourth column, and the
    // look-up of the product-code save finds it.
    const QList<QStringList> sample = fixture::rows("SELECT * FROM ALLBM");
    QVERIFY(!sample.isEmpty());
    QCOMPARE(sample.size(), codes::allbm_sample().size() - 1);
    {
        // The connection lives only inside this block, so it is closed before the file is hashed
        // below.
        auto db = open_system_db();
        for (const QStringList &row : sample) {
            // Each sample code has 19 digits, the first one from 1 to 6.
            QVERIFY2(QRegularExpression("^[1-6][0-9]{18}$").match(row.at(0)).hasMatch(), qPrintable(row.at(0)));
            QVERIFY(!row.at(3).isEmpty());
            // Each sample row must be found by the same look-up the save uses, and its short name
            // field must equal the fourth column.
            const auto found = spxx::lookup_allbm(*db, row.at(0));
            QVERIFY(found.has_value());
            QCOMPARE(found->value(spxx::ALLBM_SHORT_NAME).toString(), row.at(3));
        }
    }

    // A second start changes nothing, not one byte of the file.
    const QByteArray before = file_hash(fixture::db_path());
    const QDateTime modified = QFileInfo(fixture::db_path()).lastModified();
    // On a second call nothing is missing, so the list is empty, and neither the hash nor the
    // modification time changes.
    QCOMPARE(ensure_database(), QStringList());
    QCOMPARE(file_hash(fixture::db_path()), before);
    QCOMPARE(QFileInfo(fixture::db_path()).lastModified(), modified);
}

void TstDatabaseSetup::createdTablesKeepTextAsWritten()
{
    ensure_database();
    // Leading zeros and the trailing zeros of 5.00 would be lost under numeric affinity; the
    // created TEXT columns keep them.
    fixture::sql({{"INSERT INTO KHXX (MC, SH, YHZH) VALUES (?, ?, ?)", "甲", "0012345", "00123"},
                  {"INSERT INTO SPXX (MC, DJ, SSFLBM) VALUES (?, ?, ?)", "乙", "5.00", "0307040100000000000"},
                  {"INSERT INTO SPXX (MC) VALUES (?)", "乙"}});
    QCOMPARE(fixture::rows("SELECT SH, YHZH, BZ FROM KHXX"), (QList<QStringList>{{"0012345", "00123", ""}}));
    QCOMPARE(fixture::rows("SELECT DJ, SSFLBM, typeof(DJ) FROM SPXX").first(),
             (QStringList{"5.00", "0307040100000000000", "text"}));
}

void TstDatabaseSetup::existingDatabase_data()
{
    QTest::addColumn<QStringList>("present"); // CREATE statements of the existing file
    QTest::addColumn<QStringList>("created");
    QTest::addColumn<bool>("seeded");
    const QString khxx = "CREATE TABLE KHXX (MC TEXT, SH TEXT)";
    const QString spxx = fixture::create_spxx().first().toString();
    // An ALLBM with different columns still counts as present and is not checked or altered.
    const QString allbm = "CREATE TABLE ALLBM (ID INTEGER, SPBM19 INTEGER, MC TEXT, JC TEXT)";
    QTest::newRow("all three present: untouched") << QStringList{khxx, spxx, allbm} << QStringList() << false;
    // A table name in another letter case counts as the same table.
    QTest::newRow("names in another case count as present")
        << QStringList{"CREATE TABLE khxx (MC)", "CREATE TABLE Spxx (MC)", "CREATE TABLE allbm (SPBM19)"}
        << QStringList() << false;
    QTest::newRow("KHXX missing") << QStringList{spxx, allbm} << QStringList{"KHXX"} << false;
    // Only a newly created ALLBM is seeded; an existing one keeps its own rows.
    QTest::newRow("ALLBM missing: created and seeded") << QStringList{khxx, spxx} << QStringList{"ALLBM"} << true;
    QTest::newRow("empty file") << QStringList() << QStringList{"KHXX", "SPXX", "ALLBM"} << true;
}

void TstDatabaseSetup::existingDatabase()
{
    QFETCH(QStringList, present);
    QFETCH(QStringList, created);
    QFETCH(bool, seeded);
    QList<QVariantList> sql;
    for (const QString &s : present)
        sql << QVariantList{s};
    // A row is written into each existing SPXX and ALLBM so that the test can show they survive.
    if (present.join(' ').contains("CREATE TABLE SPXX"))
        sql << fixture::spxx_row("钢笔", "1");
    if (present.join(' ').contains("CREATE TABLE ALLBM"))
        sql << QVariantList{"INSERT INTO ALLBM VALUES (1, 3070401000000000000, '餐饮服务', '自己的')"};
    // Needed because init removed the folder along with everything in it.
    QDir().mkpath(get_datapath());
    fixture::sql(sql);
    QVERIFY(QFile::exists(fixture::db_path()));
    const QByteArray before = file_hash(fixture::db_path());
    const QList<QStringList> spxxBefore = fixture::rows("SELECT * FROM SPXX");
    const QList<QStringList> allbmBefore = fixture::rows("SELECT * FROM ALLBM");

    QCOMPARE(ensure_database(), created);
    // When nothing is created, the file must not change by a single byte.
    if (created.isEmpty())
        QCOMPARE(file_hash(fixture::db_path()), before);
    // Exactly three tables, so a case variant is never duplicated by a second table.
    QCOMPARE(tables().size(), 3);
    if (!created.contains("SPXX"))
        QCOMPARE(fixture::rows("SELECT * FROM SPXX"), spxxBefore);
    if (seeded)
        QCOMPARE(fixture::rows("SELECT * FROM ALLBM").size(), codes::allbm_sample().size() - 1);
    else
        QCOMPARE(fixture::rows("SELECT * FROM ALLBM"), allbmBefore);
}

void TstDatabaseSetup::unreadableDatabaseIsReported()
{
    QDir().mkpath(get_datapath());
    QFile f(fixture::db_path());
    QVERIFY(f.open(QIODevice::WriteOnly));
    // 4096 bytes of 'x' carry no SQLite header, so the file cannot be opened as a database.
    f.write(QByteArray(4096, 'x'));
    f.close();
    const QByteArray before = file_hash(fixture::db_path());
    try {
        ensure_database();
        QFAIL("a file that is no database must be reported");
    } catch (const AppError &e) {
        QVERIFY2(e.message().contains("System.db"), qPrintable(e.message()));
    }
    // The failed call leaves the file exactly as it was.
    QCOMPARE(file_hash(fixture::db_path()), before);
}

// No widget is used here, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TstDatabaseSetup)
#include "tst_database_setup.moc"
