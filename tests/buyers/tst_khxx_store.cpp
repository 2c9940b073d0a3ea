// The statements on KHXX against fixture databases.
#include "buyer_fixture.h"
#include "catalogue/buyers/buyer_save.h"
#include "catalogue/buyers/khxx_store.h"
#include "core/errors.h"
#include "core/system_db.h"

#include <QtTest>
#include <algorithm>
#include <functional>

using fixture::khxx_row;

namespace {

// Collects the MC field of each buyer in the order the store returned them, so each comparison
// also checks row order.
QStringList names_of(const khxx::Buyers &buyers)
{
    QStringList out;
    for (const auto &b : buyers)
        out << b.MC;
    return out;
}

// The first field is left empty (insertStoresEmptyTextNotNull shows insert puts it in BM). The
// last four fields are built from rest, so rest "y" gives "地址y", "银行y", "maily" and "备注y". Tests
// can then tell rows apart by more than MC and SH.
khxx::Buyer buyer(const QString &mc, const QString &sh, const QString &rest = QStringLiteral("x"))
{
    return {"", mc, "jm", sh, "地址" + rest, "银行" + rest, "mail" + rest, "备注" + rest};
}

// Runs one write on a connection of its own and commits.
template <typename F>
auto committed(F write)
{
    auto db = open_system_db();
    db->begin();
    // The result type is deduced from write, so every lambda passed here returns a value. Tests
    // that need no result return 0.
    auto result = write(*db);
    db->commit();
    return result;
}

} // namespace

// QtTest calls init before every test function and every data row, so each case starts with no
// System.db and builds its own fixture rows.
class TstKhxxStore : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void selectAll_data();
    void selectAll();
    void readsByColumnNameWithNullsAndLeadingZeros();
    void failsWithoutTableOrColumn_data();
    void failsWithoutTableOrColumn();
    void search_data();
    void search();
    void keyedWritesActOnExactNameOnly_data();
    void keyedWritesActOnExactNameOnly();
    void insertStoresEmptyTextNotNull();
    void quotesAreData();
    void saveGmf_data();
    void saveGmf();
    void inserterAndRollback();
    void exportFailureText();
    void buyerChangesCommitOrThrow_data();
    void buyerChangesCommitOrThrow();
};

void TstKhxxStore::init()
{
    fixture::remove_db();
}

// These rows check three things: table order is kept, duplicates and names padded with blanks are
// neither merged nor trimmed, and an empty MC comes back as an empty string.
void TstKhxxStore::selectAll_data()
{
    QTest::addColumn<QStringList>("stored");
    QTest::newRow("empty table") << QStringList();
    QTest::newRow("three, duplicates and blank-padded names in table order")
        << QStringList{"北京商贸", " 北京商贸", "北京商贸"};
    QTest::newRow("empty name") << QStringList{"", "上海"};
}

void TstKhxxStore::selectAll()
{
    QFETCH(QStringList, stored);
    fixture::sql(fixture::buyers(stored));
    auto db = open_system_db();
    const khxx::Buyers got = khxx::select_all(*db);
    QCOMPARE(names_of(got), stored);
    // fixture::buyers gives row i the BM "bm<i>". Checking each BM against its position shows that
    // select_all returns rows in the order they were inserted.
    for (int i = 0; i < got.size(); ++i)
        QCOMPARE(got.at(i).BM, "bm" + QString::number(i));
    // has_rows is true as soon as any row exists, even when its MC is empty.
    QCOMPARE(khxx::has_rows(*db), !stored.isEmpty());
}

void TstKhxxStore::readsByColumnNameWithNullsAndLeadingZeros()
{
    // Columns in another order, a buyer saved by the invoice export (BM, YX, BZ NULL) and a
    // tax number of digits with leading zeros.
    fixture::sql({{"CREATE TABLE KHXX (BZ TEXT, YX TEXT, SH TEXT, MC TEXT, BM TEXT, DZDH TEXT, YHZH TEXT, JM TEXT)"},
                  {"INSERT INTO KHXX (MC,JM,SH,DZDH,YHZH) VALUES ('北京','BJ','00123','地址 1','0000456')"}});
    // Values are read by column name, not by position. The NULL YX and BZ come back as empty
    // strings, and "00123" keeps its leading zeros because it is read as text.
    auto db = open_system_db();
    const khxx::Buyers got = khxx::select_all(*db);
    QCOMPARE(got.size(), 1);
    QCOMPARE(got.first().shown(), (QStringList{"北京", "00123", "地址 1", "0000456", "", ""}));
    QCOMPARE(got.first().JM, QString("BJ"));
    QCOMPARE(got.first().BM, QString());
}

void TstKhxxStore::failsWithoutTableOrColumn_data()
{
    QTest::addColumn<QList<QVariantList>>("sql");
    // Each message is the name of the missing table or column, and the AppError text must contain
    // it.
    QTest::addColumn<QString>("message"); // part of the error text
    // With no statements, fixture::sql only opens the file, which leaves a database holding no
    // tables.
    QTest::newRow("new empty file") << QList<QVariantList>{} << "KHXX";
    QTest::newRow("database without KHXX") << QList<QVariantList>{{"CREATE TABLE SPXX (MC TEXT)"}} << "KHXX";
    QTest::newRow("KHXX without BZ")
        << QList<QVariantList>{{"CREATE TABLE KHXX (BM, MC, JM, SH, DZDH, YHZH, YX)"}} << "BZ";
}

void TstKhxxStore::failsWithoutTableOrColumn()
{
    QFETCH(QList<QVariantList>, sql);
    QFETCH(QString, message);
    fixture::sql(sql);
    auto db = open_system_db();
    try {
        khxx::select_all(*db);
        QFAIL("select_all should have failed");
    } catch (const AppError &e) {
        QVERIFY2(e.message().contains(message), qPrintable(e.message()));
    }
    // search_like throws in all three rows, whether the table or only its BZ column is missing.
    QVERIFY_EXCEPTION_THROWN(khxx::search_like(*db, "a"), AppError);
    // Every other statement is checked only where KHXX itself is absent. Each one must throw
    // AppError rather than return a default.
    if (message == "KHXX") {
        const std::function<void()> statements[] = {
            [&] { khxx::has_rows(*db); },
            [&] { khxx::count_by_name(*db, "a"); },
            [&] { khxx::insert(*db, buyer("a", "1")); },
            [&] { khxx::update_by_name(*db, "a", buyer("a", "1")); },
            [&] { khxx::modify_by_name(*db, "a", buyer("a", "1")); },
            [&] { khxx::delete_by_name(*db, "a"); },
            [&] { khxx::delete_all(*db); },
            [&] { khxx::save_gmf(*db, "a", "1", "", ""); },
            [&] { khxx::Inserter(*db).insert(buyer("a", "1")); },
        };
        for (const auto &statement : statements)
            QVERIFY_EXCEPTION_THROWN(statement(), AppError);
    }
    // Nothing is ever created.
    QCOMPARE(fixture::rows("SELECT name FROM sqlite_master WHERE name='KHXX'").size(), message == "KHXX" ? 0 : 1);
}

// Expected names follow table order. The word goes into a LIKE pattern: % and _ stay wildcards,
// ASCII letters match in either case, and quotes are bound as data.
void TstKhxxStore::search_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<QStringList>("expected");
    const QStringList all{"北京商贸", "ABC公司", "abd", "100%棉", "a_b", "axb", "O'Neil", "say \"hi\"", ""};
    QTest::newRow("part of the name") << "商" << QStringList{"北京商贸"};
    QTest::newRow("blank word: every name, the empty one too") << "" << all;
    // "abc" finds "ABC公司" but not "abd", since LIKE still compares every character.
    QTest::newRow("lower case finds upper case") << "abc" << QStringList{"ABC公司"};
    QTest::newRow("upper case finds lower case") << "ABD" << QStringList{"abd"};
    // "%" matches every stored name, the empty one included. The row with a NULL MC is never
    // returned.
    QTest::newRow("percent is a wildcard") << "%" << all;
    QTest::newRow("percent inside") << "0%棉" << QStringList{"100%棉"};
    // "a_b" matches "a_b" and "axb": _ stands for exactly one character. "abd" does not match,
    // because its third character is d, not b.
    QTest::newRow("underscore is any one character") << "a_b" << QStringList{"a_b", "axb"};
    QTest::newRow("single quote literal") << "O'N" << QStringList{"O'Neil"};
    QTest::newRow("double quote literal") << "\"hi\"" << QStringList{"say \"hi\""};
    // fixture::buyers gives row i the SH "0091<i>". "0091" therefore occurs only in SH, and no
    // name is found.
    QTest::newRow("other columns are not searched") << "0091" << QStringList();
    QTest::newRow("no hit") << "广州" << QStringList();
}

void TstKhxxStore::search()
{
    QFETCH(QString, word);
    QFETCH(QStringList, expected);
    QList<QVariantList> sql = fixture::buyers({"北京商贸", "ABC公司", "abd", "100%棉", "a_b", "axb", "O'Neil",
                                               "say \"hi\"", ""});
    // This row has a NULL MC. It tests that neither the blank word nor "%" returns it.
    sql << QVariantList{"INSERT INTO KHXX (BM) VALUES ('no name')"};
    fixture::sql(sql);
    auto db = open_system_db();
    QCOMPARE(names_of(khxx::search_like(*db, word)), expected);
}

void TstKhxxStore::keyedWritesActOnExactNameOnly_data()
{
    // Rows: 0 "北京", 1 "北京 ", 2 "北京", 3 "北京商贸", 4 "beijing", 5 "BEIJING".
    QTest::addColumn<QString>("op");
    QTest::addColumn<QString>("key");
    // The value the operation returns. It is -1 for delete-all, whose lambda returns nothing of
    // its own.
    QTest::addColumn<int>("changed");
    QTest::addColumn<QList<QStringList>>("after"); // MC, SH, BM of every row
    const QStringList r1{"北京 ", "00911", "bm1"}, r3{"北京商贸", "00913", "bm3"}, r4{"beijing", "00914", "bm4"},
        r5{"BEIJING", "00915", "bm5"};
    // Only rows 0 and 2 equal "北京". Row 1 has a trailing blank and row 3 is longer, so keyed
    // statements compare by equality, not LIKE.
    QTest::newRow("count") << "count" << "北京" << 2
                           << QList<QStringList>{{"北京", "00910", "bm0"}, r1, {"北京", "00912", "bm2"}, r3, r4, r5};
    // Matching is case-sensitive, so "Beijing" counts none of "beijing" or "BEIJING".
    QTest::newRow("count, other case") << "count" << "Beijing" << 0
                                       << QList<QStringList>{{"北京", "00910", "bm0"}, r1, {"北京", "00912", "bm2"},
                                                             r3, r4, r5};
    // update_by_name writes SH "777" from the buyer but keeps MC and BM. The buyer's MC "ignored"
    // is never stored.
    QTest::newRow("update both duplicates, name and BM stay")
        << "update" << "北京" << 2 << QList<QStringList>{{"北京", "777", "bm0"}, r1, {"北京", "777", "bm2"}, r3, r4, r5};
    QTest::newRow("modify renames both duplicates, BM stays")
        << "modify" << "北京" << 2 << QList<QStringList>{{"天津", "777", "bm0"}, r1, {"天津", "777", "bm2"}, r3, r4, r5};
    // Renaming row 4 to "BEIJING" leaves two rows of that name. Row 4 keeps bm4, and only that one
    // row counts as changed.
    QTest::newRow("modify onto a stored name merges")
        << "modify-onto" << "beijing" << 1
        << QList<QStringList>{{"北京", "00910", "bm0"}, r1, {"北京", "00912", "bm2"}, r3, {"BEIJING", "777", "bm4"}, r5};
    QTest::newRow("modify of a name no longer stored changes nothing")
        << "modify" << "南京" << 0
        << QList<QStringList>{{"北京", "00910", "bm0"}, r1, {"北京", "00912", "bm2"}, r3, r4, r5};
    QTest::newRow("delete both duplicates only") << "delete" << "北京" << 2 << QList<QStringList>{r1, r3, r4, r5};
    QTest::newRow("delete with a trailing blank") << "delete" << "北京 " << 1
                                                  << QList<QStringList>{{"北京", "00910", "bm0"}, {"北京", "00912", "bm2"},
                                                                        r3, r4, r5};
    QTest::newRow("delete is case-sensitive") << "delete" << "BEIJING" << 1
                                              << QList<QStringList>{{"北京", "00910", "bm0"}, r1, {"北京", "00912", "bm2"},
                                                                    r3, r4};
    QTest::newRow("delete all") << "delete-all" << "" << -1 << QList<QStringList>{};
}

void TstKhxxStore::keyedWritesActOnExactNameOnly()
{
    QFETCH(QString, op);
    QFETCH(QString, key);
    QFETCH(int, changed);
    QFETCH(QList<QStringList>, after);
    fixture::sql(fixture::buyers({"北京", "北京 ", "北京", "北京商贸", "beijing", "BEIJING"}));
    // Every return in a lambda without a trailing return type must deduce the same type, so each
    // khxx call used here returns int.
    const int got = committed([&](SystemDb &db) {
        if (op == "count")
            return khxx::count_by_name(db, key);
        if (op == "update")
            return khxx::update_by_name(db, key, buyer("ignored", "777"));
        if (op == "modify")
            return khxx::modify_by_name(db, key, buyer("天津", "777"));
        if (op == "modify-onto")
            return khxx::modify_by_name(db, key, buyer("BEIJING", "777"));
        if (op == "delete")
            return khxx::delete_by_name(db, key);
        khxx::delete_all(db);
        return -1;
    });
    QCOMPARE(got, changed);
    // The whole table is compared afterwards, so a statement that touched any other row fails the
    // case.
    QCOMPARE(fixture::rows("SELECT MC, SH, BM FROM KHXX"), after);
}

void TstKhxxStore::insertStoresEmptyTextNotNull()
{
    fixture::sql({fixture::create_khxx()});
    committed([](SystemDb &db) {
        // The null QStrings for BM, YHZH and BZ, and the blanks around " 地址 ", are given to insert
        // as they are.
        khxx::insert(db, khxx::Buyer{QString(), "北京", "bj", "0012", " 地址 ", QString(), "", QString()});
        return 0;
    });
    QCOMPARE(fixture::khxx_rows(), (QList<QStringList>{{"", "北京", "bj", "0012", " 地址 ", "", "", ""}}));
    // Null strings are stored as empty text, not NULL, and "0012" stays text with its leading
    // zeros.
    QCOMPARE(fixture::rows("SELECT typeof(BM), typeof(YHZH), typeof(SH) FROM KHXX"),
             (QList<QStringList>{{"text", "text", "text"}}));
}

void TstKhxxStore::quotesAreData()
{
    fixture::sql({fixture::create_khxx()});
    // The name holds a quote, a semicolon, a comment marker and a double quote. Every statement
    // must treat it as a plain value.
    const QString hostile = "x'); DROP TABLE KHXX; --\"";
    auto db = open_system_db();
    db->begin();
    khxx::insert(*db, buyer(hostile, "1"));
    khxx::insert(*db, buyer("O'Neil", "2"));
    db->commit();
    QCOMPARE(khxx::count_by_name(*db, hostile), 1);
    // Searching for a single quote finds both names that contain one, in insertion order. KHXX
    // also still exists at this point.
    QCOMPARE(names_of(khxx::search_like(*db, "'")), (QStringList{hostile, "O'Neil"}));
    db->begin();
    // Renaming by a quoted key changes exactly one row, and the new name may hold a double quote.
    QCOMPARE(khxx::modify_by_name(*db, "O'Neil", buyer("O\"Neil", "3")), 1);
    QCOMPARE(khxx::delete_by_name(*db, hostile), 1);
    db->commit();
    QCOMPARE(names_of(khxx::select_all(*db)), QStringList{"O\"Neil"});
}

void TstKhxxStore::saveGmf_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("inserted");
    // Columns are in the order BM, MC, JM, SH, DZDH, YHZH, YX, BZ, with NULL written as <null>.
    QTest::addColumn<QList<QStringList>>("after"); // every column, NULL as <null>
    const QStringList other{"bm1", "上海", "jm1", "00911", "地址1", "银行1", "mail1", "备注1"};
    // The arguments "0012", "" and "新银行" land in SH, DZDH and YHZH. For a new name, BM, YX and BZ
    // stay NULL, and JM comes out as "BJSM" for "北京商贸".
    QTest::newRow("new name: five columns, upper-case acronym, the rest NULL")
        << "北京商贸" << true
        << QList<QStringList>{{"bm0", "北京", "jm0", "00910", "地址0", "银行0", "mail0", "备注0"}, other,
                              {"bm2", "北京", "jm2", "00912", "地址2", "银行2", "mail2", "备注2"},
                              {"<null>", "北京商贸", "BJSM", "0012", "", "新银行", "<null>", "<null>"}};
    // Every row whose MC equals the name gets the three values, even the empty DZDH. BM, JM, YX
    // and BZ are kept, and no row is added.
    QTest::newRow("stored name: SH, DZDH, YHZH of both rows, empty ones included")
        << "北京" << false
        << QList<QStringList>{{"bm0", "北京", "jm0", "0012", "", "新银行", "mail0", "备注0"}, other,
                              {"bm2", "北京", "jm2", "0012", "", "新银行", "mail2", "备注2"}};
    // An empty name counts as not stored, so a row is inserted with an empty MC and an empty JM.
    QTest::newRow("empty name is a name")
        << "" << true
        << QList<QStringList>{{"bm0", "北京", "jm0", "00910", "地址0", "银行0", "mail0", "备注0"}, other,
                              {"bm2", "北京", "jm2", "00912", "地址2", "银行2", "mail2", "备注2"},
                              {"<null>", "", "", "0012", "", "新银行", "<null>", "<null>"}};
}

void TstKhxxStore::saveGmf()
{
    QFETCH(QString, name);
    QFETCH(bool, inserted);
    QFETCH(QList<QStringList>, after);
    fixture::sql(fixture::buyers({"北京", "上海", "北京"}));
    // save_gmf returns true when it inserted a row and false when it updated stored ones.
    QCOMPARE(committed([&](SystemDb &db) { return khxx::save_gmf(db, name, "0012", "", "新银行"); }), inserted);
    QCOMPARE(fixture::khxx_rows(), after);
}

void TstKhxxStore::inserterAndRollback()
{
    // Many inserts through one statement; a connection that goes without a commit leaves the
    // table as it was, a clearing included.
    fixture::sql(fixture::buyers({"老客户"}));
    // The connection lives inside the try block. It is destroyed while the exception unwinds,
    // before the fixture connection reads the table.
    try {
        auto db = open_system_db();
        db->begin();
        khxx::delete_all(*db);
        khxx::Inserter ins(*db);
        for (int i = 0; i < 100; ++i)
            ins.insert(buyer(QString::number(i), "1"));
        // On its own connection, the uncommitted clearing and the 100 inserts are already visible,
        // and the old row is gone.
        QCOMPARE(khxx::select_all(*db).size(), 100);
        throw AppError("interrupted");
    } catch (const AppError &) {
    }
    // With no commit, the clearing is undone as well as the inserts: only the fixture's row is
    // left.
    QCOMPARE(fixture::rows("SELECT MC FROM KHXX"), QList<QStringList>{{"老客户"}});

    committed([](SystemDb &db) {
        khxx::Inserter ins(db);
        ins.insert(buyer("甲", "1"));
        ins.insert(buyer("乙", "2", "y"));
        // A buyer with null and empty fields inserted through the same Inserter is still stored as
        // text in every column.
        ins.insert(khxx::Buyer{QString(), "丙", "", "0012", QString(), "", "", ""});
        return 0;
    });
    // 老客户 is fixture row 0, so it keeps SH "00910" and DZDH "地址0".
    QCOMPARE(fixture::rows("SELECT MC, SH, DZDH, typeof(BM), typeof(DZDH) FROM KHXX"),
             (QList<QStringList>{{"老客户", "00910", "地址0", "text", "text"},
                                 {"甲", "1", "地址x", "text", "text"},
                                 {"乙", "2", "地址y", "text", "text"},
                                 {"丙", "0012", "", "text", "text"}}));
}

// The box of a failed buyer save at export shows the database library's message alone.
void TstKhxxStore::exportFailureText()
{
    // The database has tables but no KHXX, so the failure comes from the database library itself.
    fixture::sql({{"CREATE TABLE SPXX (MC TEXT)"}});
    try {
        committed([](SystemDb &db) { return khxx::save_gmf(db, "甲公司", "1", "", ""); });
        QFAIL("save_gmf should have failed");
    } catch (const std::exception &e) {
        // Given any std::exception, export_failure_text keeps only the library's own message, with
        // no text of the application around it.
        QCOMPARE(buyers::export_failure_text(e), QString("no such table: KHXX"));
    }
    // A failure of another kind keeps its own text.
    QCOMPARE(buyers::export_failure_text(AppError("磁盘已满")), QString("磁盘已满"));
}

void TstKhxxStore::buyerChangesCommitOrThrow_data()
{
    QTest::addColumn<QString>("change"); // "delete 北京" or "save 北京"
    // A statement run before the change: either empty or a trigger that aborts with the text
    // 'refused'.
    QTest::addColumn<QString>("fault");  // a statement run before the change
    QTest::addColumn<QList<QStringList>>("after");
    const QList<QStringList> before{{"北京", "00910"}, {"上海", "00911"}, {"北京", "00912"}};
    // %1 is filled with DELETE or INSERT, so the trigger refuses exactly the statement the change
    // runs.
    const QString refuse = "CREATE TRIGGER refuse BEFORE %1 ON KHXX BEGIN SELECT RAISE(ABORT, 'refused'); END";
    QTest::newRow("delete: every row of the name, committed")
        << "delete 北京" << QString() << QList<QStringList>{{"上海", "00911"}};
    QTest::newRow("delete refused: thrown, nothing deleted") << "delete 北京" << refuse.arg("DELETE") << before;
    QTest::newRow("export save of a stored name: committed")
        << "save 北京" << QString() << QList<QStringList>{{"北京", "0012"}, {"上海", "00911"}, {"北京", "0012"}};
    // A name that is not stored adds one row after the fixture's three.
    QTest::newRow("export save of a new name: committed")
        << "save 广州" << QString() << before + QList<QStringList>{{"广州", "0012"}};
    QTest::newRow("export save refused: thrown, nothing written") << "save 广州" << refuse.arg("INSERT") << before;
}

// delete_named, save_gmf and count_named take no connection. Their results are read back through
// the fixture's own connection, so a change shows up there only if these calls committed it.
void TstKhxxStore::buyerChangesCommitOrThrow()
{
    QFETCH(QString, change);
    QFETCH(QString, fault);
    QFETCH(QList<QStringList>, after);
    fixture::sql(fixture::buyers({"北京", "上海", "北京"}));
    if (!fault.isEmpty())
        fixture::sql({{fault}});
    // section(' ', 1) takes what follows the first space, so "save 广州" gives "广州".
    const QString name = change.section(' ', 1);
    QString error;
    try {
        if (change.startsWith("delete"))
            buyers::delete_named(name);
        else
            buyers::save_gmf(name, "0012", "", "新银行");
    } catch (const AppError &e) {
        error = e.message();
    }
    // An error containing "refused" appears exactly when a trigger was installed, and no error is
    // thrown otherwise.
    QCOMPARE(error.contains("refused"), !fault.isEmpty());
    QCOMPARE(fixture::rows("SELECT MC, SH FROM KHXX"), after);
    // count_named must agree with the rows left. For example, "delete 北京" gives 0 and "save 北京"
    // gives 2.
    QCOMPARE(buyers::count_named(name), int(std::count_if(after.cbegin(), after.cend(),
                                                          [&](const QStringList &r) { return r.at(0) == name; })));
}

// The store tests need no widgets, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(TstKhxxStore)
#include "tst_khxx_store.moc"
