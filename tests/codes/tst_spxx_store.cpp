// The statements on SPXX and ALLBM against fixture databases.
#include "catalogue/codes/spxx_store.h"
#include "core/errors.h"
#include "core/system_db.h"
#include "fixture.h"

#include <QtTest>

using fixture::spxx_row;

namespace {

// Collects the MC of each entry in the order given, so a comparison with a list checks table order
// and duplicates as well as content.
QStringList names_of(const spxx::Entries &entries)
{
    QStringList out;
    for (const auto &e : entries)
        out << e.MC;
    return out;
}

// Sets only MC, SL, SSFLBM, BMJC and JM; every other field keeps its default, which
// writesByNameActOnEveryDuplicate reads back as an empty GGXH.
spxx::Entry entry(const QString &mc, const QString &code)
{
    spxx::Entry e;
    e.MC = mc;
    e.SL = QStringLiteral("0.13");
    e.SSFLBM = code;
    e.BMJC = QStringLiteral("餐饮服务");
    e.JM = QStringLiteral("cs");
    return e;
}

} // namespace

class TstSpxxStore : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void selectAll_data();
    void selectAll();
    void selectAllReadsEveryColumnByName();
    void selectAllReadsValuesAsTheDriverDoes();
    void readsFailOnMissingTable_data();
    void readsFailOnMissingTable();
    void selectByNameIsExact();
    void search_data();
    void search();
    void writesByNameActOnEveryDuplicate();
    void quotesAreData();
    void failedWriteRollsBack();
    void bulkInsertStoresWhatOneInsertStores_data();
    void bulkInsertStoresWhatOneInsertStores();
    void lookup_data();
    void lookup();
    void lookupStoredAsIntegerOrUntyped_data();
    void lookupStoredAsIntegerOrUntyped();
    void lookupMissingTableFails();
};

// Runs before each test function and deletes the fixture database, so every test starts with no
// System.db and creates the tables it needs itself.
void TstSpxxStore::init()
{
    fixture::remove_db();
}

void TstSpxxStore::selectAll_data()
{
    QTest::addColumn<QStringList>("stored");
    QTest::newRow("empty catalogue") << QStringList();
    QTest::newRow("duplicates and blank-padded names kept in table order")
        << QStringList{"钢笔", " 钢笔", "铅笔", "钢笔", "钢笔 ", "　钢笔"};
    QTest::newRow("empty name") << QStringList{"", "纸"};
}

// Each row's code is 1000 plus its position, so the loop over got checks that codes stay with
// their rows; the third stored name, for example, must come back with 1002.
void TstSpxxStore::selectAll()
{
    QFETCH(QStringList, stored);
    QList<QVariantList> sql{fixture::create_spxx()};
    for (int i = 0; i < stored.size(); ++i)
        sql << spxx_row(stored.at(i), QString::number(1000 + i));
    fixture::sql(sql);

    auto db = open_system_db();
    const spxx::Entries got = spxx::select_all(*db);
    QCOMPARE(names_of(got), stored);
    for (int i = 0; i < got.size(); ++i)
        QCOMPARE(got.at(i).SSFLBM, QString::number(1000 + i));
}

// The columns here are in another order than the insert names them, so the values must be read by
// column name and not by position.
void TstSpxxStore::selectAllReadsEveryColumnByName()
{
    // Columns in another order than the insert names them, and one NULL, read by name.
    fixture::sql({{"CREATE TABLE SPXX (YHZC TEXT, JM TEXT, MC TEXT, SSFLBM TEXT, SL TEXT, GGXH TEXT, JLDW TEXT, "
                   "DJ TEXT, BMJC TEXT, YHZCLX TEXT, LSLBS TEXT)"},
                  {"INSERT INTO SPXX VALUES ('优惠','jm','钢笔','3070401000000000000','0.13','A-1','支','5',"
                   "'餐饮服务',NULL,'0')"}});
    auto db = open_system_db();
    const spxx::Entries got = spxx::select_all(*db);
    QCOMPARE(got.size(), 1);
    // shown() gives MC, SL, GGXH, JLDW, DJ, SSFLBM, BMJC, YHZCLX, LSLBS, YHZC in that order; the
    // NULL YHZCLX comes back as an empty string, and JM is not in the list, so it is checked on
    // its own.
    QCOMPARE(got.first().shown(), (QStringList{"钢笔", "0.13", "A-1", "支", "5", "3070401000000000000", "餐饮服务",
                                                "", "0", "优惠"}));
    QCOMPARE(got.first().JM, QString("jm"));
}

void TstSpxxStore::selectAllReadsValuesAsTheDriverDoes()
{
    // Columns without a type keep what was stored: integers, reals, blobs, NULL, text that is no
    // valid UTF-8, long and non-ASCII text, and many values that come again in other rows and
    // columns. Every one reads as Qt's own driver turns it into text.
    QList<QVariantList> sql{{"CREATE TABLE SPXX (MC, SL, GGXH, JLDW, DJ, SSFLBM, BMJC, JM, YHZCLX, LSLBS, YHZC)"},
                            {"INSERT INTO SPXX VALUES (13, 0.13, 0.30000000000000004, 1e20, -7, NULL, X'6162', "
                             "CAST(X'C3' AS TEXT), CAST(X'41FF42' AS TEXT), '', 9223372036854775807)"}};
    // Forty copies of one ideograph plus a suffix; rows where i is a multiple of 4 add a "!", so
    // the same long text comes back in most rows with one other variant.
    const QString longText = QString(40, QChar(0x7A0E)) + "说明";
    // 300 bound rows that mix types per column: JLDW is an integer when i is a multiple of 3, DJ
    // is an integer for even i, JM holds an embedded NUL, YHZCLX alternates a null QString with an
    // empty one, and YHZC is a one-byte blob.
    for (int i = 0; i < 300; ++i)
        sql << QVariantList{"INSERT INTO SPXX VALUES (?,?,?,?,?,?,?,?,?,?,?)",
                            QString("商品%1").arg(i),
                            QString::number(i % 7),
                            QString("规格%1").arg(i % 150),
                            i % 3 ? QVariant(QString("单位%1").arg(i % 90)) : QVariant(qlonglong(i % 90)),
                            i % 2 ? QVariant(QString::number(i % 5)) : QVariant(qlonglong(i % 5)),
                            QString("10%1").arg(i % 120, 17, 10, QChar('0')),
                            i % 4 ? longText : longText + "!",
                            QString("a") + QChar(0) + QString("b%1").arg(i % 2),
                            i % 5 ? QVariant(QString()) : QVariant(QString("")),
                            QString("%1").arg(i % 3 ? "0" : "1"),
                            QByteArray(i % 2 ? "x" : "y")};
    fixture::sql(sql);
    // The expected texts come from the fixture's own read of the same columns, so select_all must
    // match it field by field rather than a list written out by hand.
    const QList<QStringList> expected =
        fixture::rows("SELECT MC, SL, GGXH, JLDW, DJ, SSFLBM, BMJC, JM, YHZCLX, LSLBS, YHZC FROM SPXX");
    // 301 is the one literal row plus the 300 bound rows.
    QCOMPARE(expected.size(), 301);
    // The real 1e20 reads back as "1e+20", and 0.30000000000000004 keeps all its digits.
    QCOMPARE(expected.first().mid(0, 5), (QStringList{"13", "0.13", "0.30000000000000004", "1e+20", "-7"}));

    auto db = open_system_db();
    const spxx::Entries got = spxx::select_all(*db);
    QCOMPARE(got.size(), expected.size());
    for (int i = 0; i < got.size(); ++i) {
        const spxx::Entry &e = got.at(i);
        QCOMPARE((QStringList{e.MC, e.SL, e.GGXH, e.JLDW, e.DJ, e.SSFLBM, e.BMJC, e.JM, e.YHZCLX, e.LSLBS, e.YHZC}),
                 expected.at(i));
    }
}

// Covers a file with no tables at all and a file that has tables but no SPXX.
void TstSpxxStore::readsFailOnMissingTable_data()
{
    QTest::addColumn<bool>("otherTable");
    QTest::newRow("new empty file") << false;
    QTest::newRow("database without SPXX") << true;
}

// All three reads must throw AppError; the inner block ends db's scope before fixture::rows looks
// at the file again.
void TstSpxxStore::readsFailOnMissingTable()
{
    QFETCH(bool, otherTable);
    if (otherTable)
        fixture::sql({{"CREATE TABLE KHXX (MC TEXT)"}});
    {
        auto db = open_system_db();
        QVERIFY_EXCEPTION_THROWN(spxx::select_all(*db), AppError);
        QVERIFY_EXCEPTION_THROWN(spxx::search_like(*db, "a"), AppError);
        QVERIFY_EXCEPTION_THROWN(spxx::select_by_name(*db, "a"), AppError);
    }
    // Reading never creates anything.
    QCOMPARE(fixture::rows("SELECT name FROM sqlite_master WHERE name='SPXX'").size(), 0);
}

// Two exact "钢笔" rows come back in table order, as GGXH a then b. The trailing-blank name, the
// other letter case and the prefix "钢" are not matched.
void TstSpxxStore::selectByNameIsExact()
{
    fixture::sql({fixture::create_spxx(), spxx_row("钢笔", "1", "a"), spxx_row("钢笔 ", "2"), spxx_row("Pen", "3"),
                  spxx_row("钢笔", "4", "b"), spxx_row("pen", "5")});
    auto db = open_system_db();
    const spxx::Entries pens = spxx::select_by_name(*db, "钢笔");
    QCOMPARE(pens.size(), 2);
    QCOMPARE(pens.at(0).GGXH, QString("a"));
    QCOMPARE(pens.at(1).GGXH, QString("b"));
    QCOMPARE(names_of(spxx::select_by_name(*db, "pen")), QStringList{"pen"});
    QCOMPARE(spxx::select_by_name(*db, "钢").size(), 0);
}

// These rows follow SQL LIKE on MC: % and _ are wildcards, ASCII letters match in either case, the
// empty text matches every name but NULL, and JM or code values are never searched.
void TstSpxxStore::search_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("anywhere in the name") << "笔" << QStringList{"钢笔", "铅笔芯", "A4笔记本"};
    QTest::newRow("empty text: every non-null name")
        << "" << QStringList{"钢笔", "铅笔芯", "100%棉", "A4笔记本", "a_b", "axb", "O'Neil", "say \"hi\"", ""};
    QTest::newRow("percent is a wildcard") << "%" << QStringList{"钢笔", "铅笔芯", "100%棉", "A4笔记本", "a_b", "axb",
                                                                 "O'Neil", "say \"hi\"", ""};
    QTest::newRow("percent inside") << "0%棉" << QStringList{"100%棉"};
    QTest::newRow("underscore is any one character") << "a_b" << QStringList{"a_b", "axb"};
    QTest::newRow("lower-case ASCII finds upper case") << "a4" << QStringList{"A4笔记本"};
    QTest::newRow("apostrophe") << "O'N" << QStringList{"O'Neil"};
    QTest::newRow("quotation mark") << "\"hi\"" << QStringList{"say \"hi\""};
    QTest::newRow("only in other columns: not found") << "jm" << QStringList();
    QTest::newRow("code: not found") << "307" << QStringList();
    QTest::newRow("not found") << "橡皮" << QStringList();
}

void TstSpxxStore::search()
{
    QFETCH(QString, text);
    QFETCH(QStringList, expected);
    // The last row has a NULL MC and JM 'jm'. It is what makes the "jm" row find nothing and keeps
    // a NULL name out of the empty-text result.
    fixture::sql({fixture::create_spxx(), spxx_row("钢笔", "3070401000000000000"), spxx_row("铅笔芯", "2"),
                  spxx_row("100%棉", "3"), spxx_row("A4笔记本", "4"), spxx_row("a_b", "5"), spxx_row("axb", "6"),
                  spxx_row("O'Neil", "7"), spxx_row("say \"hi\"", "8"), spxx_row("", "9"),
                  {"INSERT INTO SPXX (MC, JM) VALUES (NULL, 'jm')"}});
    auto db = open_system_db();
    QCOMPARE(names_of(spxx::search_like(*db, text)), expected);
}

// Each step runs in its own block, so its commit is done and db has left scope before
// fixture::rows reads the table.
void TstSpxxStore::writesByNameActOnEveryDuplicate()
{
    fixture::sql({fixture::create_spxx()});
    {
        auto db = open_system_db();
        db->begin();
        for (const char *name : {"钢笔", "铅笔", "钢笔", "钢笔 "})
            spxx::insert(*db, entry(name, "3070401000000000000"));
        db->commit();
    }
    // The first stored row shows what insert wrote from entry(): GGXH, which entry() leaves unset,
    // reads back as an empty string.
    QCOMPARE(fixture::rows("SELECT MC, SL, SSFLBM, BMJC, JM, GGXH FROM SPXX").first(),
             (QStringList{"钢笔", "0.13", "3070401000000000000", "餐饮服务", "cs", ""}));
    {
        auto db = open_system_db();
        QCOMPARE(spxx::select_by_name(*db, "钢笔").size(), 2);
        db->begin();
        // update matches the old name exactly, so both "钢笔" rows change and the "钢笔 " row with its
        // trailing blank does not; the new MC and code are written too.
        spxx::update(*db, "钢笔", entry("墨水笔", "3070402000000000000"));
        db->commit();
    }
    // Updated rows keep their places in table order.
    QCOMPARE(fixture::rows("SELECT MC, SSFLBM FROM SPXX"),
             (QList<QStringList>{{"墨水笔", "3070402000000000000"},
                                 {"铅笔", "3070401000000000000"},
                                 {"墨水笔", "3070402000000000000"},
                                 {"钢笔 ", "3070401000000000000"}}));
    {
        auto db = open_system_db();
        db->begin();
        // delete_by_name removes both "墨水笔" rows and leaves the other two in order.
        spxx::delete_by_name(*db, "墨水笔");
        db->commit();
    }
    QCOMPARE(fixture::rows("SELECT MC FROM SPXX"), (QList<QStringList>{{"铅笔"}, {"钢笔 "}}));
    {
        auto db = open_system_db();
        db->begin();
        spxx::delete_all(*db);
        db->commit();
    }
    QCOMPARE(fixture::rows("SELECT MC FROM SPXX").size(), 0);
}

void TstSpxxStore::quotesAreData()
{
    fixture::sql({fixture::create_spxx()});
    // Holds a quote, a semicolon, a comment marker and a double quote. The checks that follow
    // find, update and delete it by exact value, and SPXX must still exist at the end.
    const QString hostile = "x'); DROP TABLE SPXX; --\"";
    auto db = open_system_db();
    db->begin();
    spxx::insert(*db, entry(hostile, "1"));
    spxx::insert(*db, entry("O'Neil", "2"));
    db->commit();
    QCOMPARE(spxx::select_by_name(*db, hostile).size(), 1);
    // A lone apostrophe as search text finds both names that contain one, in insert order.
    QCOMPARE(names_of(spxx::search_like(*db, "'")), (QStringList{hostile, "O'Neil"}));
    db->begin();
    spxx::update(*db, "O'Neil", entry("O\"Neil", "3"));
    spxx::delete_by_name(*db, hostile);
    db->commit();
    QCOMPARE(names_of(spxx::select_all(*db)), QStringList{"O\"Neil"});
}

void TstSpxxStore::failedWriteRollsBack()
{
    // A writer that fails half-way (here: the code check, with no ALLBM) leaves SPXX as it was
    // once its connection goes.
    fixture::sql({fixture::create_spxx(), spxx_row("钢笔", "1")});
    // The rollback depends on the exception: lookup_allbm throws because ALLBM is missing, db is
    // destroyed while the stack unwinds, and the uncommitted delete and insert are gone. The QFAIL
    // catches a lookup that did not throw.
    try {
        auto db = open_system_db();
        db->begin();
        spxx::delete_all(*db);
        spxx::insert(*db, entry("铅笔", "2"));
        spxx::lookup_allbm(*db, "2");
        QFAIL("the lookup should have failed");
    } catch (const AppError &) {
    }
    QCOMPARE(fixture::rows("SELECT MC FROM SPXX"), QList<QStringList>{{"钢笔"}});
}

// The imports write through EntryInserter, which encodes the texts itself; the single insert
// leaves that to the database. Both store the same bytes, also for broken surrogates.
void TstSpxxStore::bulkInsertStoresWhatOneInsertStores_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("ASCII") << "abc";
    QTest::newRow("Chinese") << "钢笔";
    QTest::newRow("each UTF-8 length") << QString::fromUtf16(u"\u007f\u0080\u07ff\u0800\u20ac\uffff");
    QTest::newRow("surrogate pair") << QString::fromUtf16(u"a\U0001F600b");
    QTest::newRow("lone high surrogate") << QString(QChar(0xD800)) + "a";
    QTest::newRow("lone low surrogate") << "a" + QString(QChar(0xDC00)) + "b";
    QTest::newRow("high surrogate at the end") << "a" + QString(QChar(0xD83D));
    QTest::newRow("NUL inside") << QString::fromUtf16(u"a\0b", 3);
    QTest::newRow("empty") << "";
}

// Both rows must store the same bytes, type and length for MC. ORDER BY SSFLBM puts the single
// insert, with code "1", first and the EntryInserter row second.
void TstSpxxStore::bulkInsertStoresWhatOneInsertStores()
{
    QFETCH(QString, text);
    fixture::sql({fixture::create_spxx()});
    {
        auto db = open_system_db();
        db->begin();
        spxx::insert(*db, entry(text, "1"));
        spxx::EntryInserter(*db).insert(entry(text, "2"));
        db->commit();
    }
    const auto stored = fixture::rows("SELECT SSFLBM, hex(MC), typeof(MC), length(MC) FROM SPXX ORDER BY SSFLBM");
    QCOMPARE(stored.size(), 2);
    // mid(1) drops SSFLBM, so only hex(MC), typeof(MC) and length(MC) are compared.
    QCOMPARE(stored[1].mid(1), stored[0].mid(1));
    // The bulk row must be stored as text, not as a blob.
    QCOMPARE(stored[1][2], QStringLiteral("text"));
}

// Only blanks around the code are trimmed, the ideographic one included. A letter, an inner blank,
// a sign, full-width digits, a prefix, a value too large for 64 bits and the empty text all give
// no row.
void TstSpxxStore::lookup_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("shortName"); // empty: no row
    QTest::newRow("exact") << "3070401000000000000" << "餐饮服务";
    QTest::newRow("blanks around") << "  3070402000000000000\t" << "住宿服务";
    QTest::newRow("ideographic blank around") << "　3070402000000000000　" << "住宿服务";
    QTest::newRow("first of two rows with one code") << "1010101010000000000" << "第一";
    QTest::newRow("a letter") << "307040100000000000A" << "";
    QTest::newRow("blank between digits") << "3070401 000000000000" << "";
    QTest::newRow("a prefix") << "307" << "";
    QTest::newRow("sign") << "+3070401000000000000" << "";
    QTest::newRow("full-width digits") << "３０７０４０１０００００００００００００" << "";
    QTest::newRow("beyond 64 bits") << "99999999999999999999" << "";
    QTest::newRow("empty") << "" << "";
}

void TstSpxxStore::lookup()
{
    QFETCH(QString, code);
    QFETCH(QString, shortName);
    // Two rows share code 1010101010000000000 and differ in MC and JC, so the expected "第一" shows
    // the first one in table order is returned.
    fixture::sql({{"CREATE TABLE ALLBM (SPBM19 TEXT, MC TEXT, SJBM TEXT, JC TEXT)"},
                  {"INSERT INTO ALLBM VALUES ('3070401000000000000','餐饮服务','','餐饮服务')"},
                  {"INSERT INTO ALLBM VALUES ('3070402000000000000','住宿服务','','住宿服务')"},
                  {"INSERT INTO ALLBM VALUES ('1010101010000000000','a','','第一')"},
                  {"INSERT INTO ALLBM VALUES ('1010101010000000000','b','','第二')"}});
    auto db = open_system_db();
    const auto row = spxx::lookup_allbm(*db, code);
    QCOMPARE(row.has_value(), !shortName.isEmpty());
    // ALLBM_SHORT_NAME must pick the JC value: for the shared code, MC is "a" and JC is "第一", and
    // "第一" is the name expected.
    if (row)
        QCOMPARE(row->value(spxx::ALLBM_SHORT_NAME).toString(), shortName);
}

void TstSpxxStore::lookupStoredAsIntegerOrUntyped_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("value");
    QTest::newRow("INTEGER column") << "INTEGER" << "3070401000000000000";
    QTest::newRow("untyped column, integer value") << "" << "3070401000000000000";
    QTest::newRow("untyped column, text value") << "" << "'3070401000000000000'";
    QTest::newRow("varchar column") << "varchar(19)" << "3070401000000000000";
}

// SPBM19 is declared INTEGER, with no type, or as varchar(19), and the code is inserted as an
// integer literal or as quoted text. Each case must still be found from the blank-padded text
// code.
void TstSpxxStore::lookupStoredAsIntegerOrUntyped()
{
    QFETCH(QString, type);
    QFETCH(QString, value);
    fixture::sql({{QString("CREATE TABLE ALLBM (SPBM19 %1, MC, SJBM, JC)").arg(type)},
                  {QString("INSERT INTO ALLBM VALUES (%1,'餐饮服务','','餐饮服务')").arg(value)}});
    auto db = open_system_db();
    const auto row = spxx::lookup_allbm(*db, " 3070401000000000000 ");
    QVERIFY(row.has_value());
    // Index 3 is the fourth column, JC.
    QCOMPARE(row->value(3).toString(), QString("餐饮服务"));
    // A leading part of a stored code must not match it.
    QVERIFY(!spxx::lookup_allbm(*db, "3070401").has_value());
}

// With no ALLBM table the lookup throws even for "abc", which could never match a stored code.
void TstSpxxStore::lookupMissingTableFails()
{
    fixture::sql({fixture::create_spxx()});
    auto db = open_system_db();
    QVERIFY_EXCEPTION_THROWN(spxx::lookup_allbm(*db, "3070401000000000000"), AppError);
    QVERIFY_EXCEPTION_THROWN(spxx::lookup_allbm(*db, "abc"), AppError);
}

QTEST_GUILESS_MAIN(TstSpxxStore)
#include "tst_spxx_store.moc"
