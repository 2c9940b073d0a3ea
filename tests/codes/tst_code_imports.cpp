// Product codes imported from the 航信 text export and the 百望 XML export: what each file
// gives in SPXX (fixtures written here as GBK bytes and XML texts), and the import run from the
// product-code tab's menu with scripted dialogs and boxes.
#include "catalogue/codes/import_text.h"
#include "catalogue/codes/import_xml.h"
#include "catalogue/codes/lookup_lists.h"
#include "catalogue/codes/spxx_store.h"
#include "core/errors.h"
#include "core/gui/slices.h"
#include "code_window.h"
#include "core/state.h"
#include "core/system_db.h"
#include "platform/text/gbk_reader.h"
#include "support/scripted.h"

#include <QAbstractButton>
#include <QAction>
#include <QMessageBox>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QTimer>
#include <QtTest>

using Rows = QList<QStringList>;

namespace {

const QString CANTEEN = "3070401000000000000"; // in ALLBM as text: 餐饮服务
const QString HOTEL = "3070402000000000000";   // in ALLBM as an integer: 住宿服务
// All three codes are 19 characters long. allbm() stores each of them in SPBM19.
const QString PADDED = "1234500000000000000";  // 12345 padded: in ALLBM: 短码
// The box text shown when a file yields no records. endsBeforeDatabase compares it whole.
const QString NO_RECORDS = "<p>选择的文件中未发现商品编码信息！</p><p>请确认选择的编码文件是否正确。</p>";
// The opening of the database error box. The failure test checks that the box text starts with it.
const QString ERROR_HEAD = "<p> 导入编码时访问数据库出错！</p><p>";

// The fixtures are written as GBK bytes, so the reader under test has to decode GBK to get the
// names back.
QByteArray gbk_bytes(const QString &text)
{
    return QTextCodec::codecForName("GBK")->fromUnicode(text);
}

// SPBM19 has no declared type, so HOTEL, bound as a qlonglong, is stored as an integer and CANTEEN
// as text.
QList<QVariantList> allbm()
{
    return {{"CREATE TABLE ALLBM (SPBM19, MC TEXT, SJBM TEXT, BMJC TEXT)"},
            {"INSERT INTO ALLBM VALUES (?, '餐饮', '', '餐饮服务')", CANTEEN},
            {"INSERT INTO ALLBM VALUES (?, '住宿', '', '住宿服务')", HOTEL.toLongLong()},
            {"INSERT INTO ALLBM VALUES (?, '短', '', '短码')", PADDED}};
}

// One 航信 line of 16 fields joined by the separator; `set` replaces fields by number.
QString hx_line(const QMap<int, QString> &set, const QString &sep = "~~", int count = 16)
{
    // pen() expects these fields in these columns: 1 in MC, 2 in JM, 4 to 7 in SL, GGXH, JLDW and
    // DJ, 11 in SSFLBM, 12 in YHZC, 14 in YHZCLX and 15 in LSLBS. Field 13 becomes BMJC only when
    // the code is not in ALLBM.
    QStringList f{"0", "钢笔", "gb", "", "0.13", "A-1", "支", "5", "", "", "", CANTEEN, "优惠", "简称13", "类型", "0"};
    // Extra fields are named "多余<n>". With count 17, the line gets "多余16" at the end.
    while (f.size() < count)
        f << "多余" + QString::number(f.size());
    // A count below 16 cuts the line short, so count 10 keeps fields 0 to 9.
    f = f.mid(0, count);
    for (auto it = set.cbegin(); it != set.cend(); ++it)
        f[it.key()] = it.value();
    return f.join(sep);
}

// SPXX as rows of MC, SL, GGXH, JLDW, DJ, SSFLBM, BMJC, JM, YHZCLX, LSLBS, YHZC.
Rows spxx_rows()
{
    // The column order matches the indices that pen() replaces.
    return fixture::rows("SELECT MC, SL, GGXH, JLDW, DJ, SSFLBM, BMJC, JM, YHZCLX, LSLBS, YHZC FROM SPXX");
}

// The expected SPXX row for the default hx_line. The set indices count SPXX columns, not file
// fields, so {6, "短码"} replaces BMJC.
QStringList pen(const QMap<int, QString> &set = {})
{
    QStringList r{"钢笔", "0.13", "A-1", "支", "5", CANTEEN, "餐饮服务", "gb", "类型", "0", "优惠"};
    for (auto it = set.cbegin(); it != set.cend(); ++it)
        r[it.key()] = it.value();
    return r;
}

// Writes records into SPXX in one transaction as the import does; the error text, or empty.
QString import_into_spxx(const std::function<void(SystemDb &)> &write)
{
    // Rows that fail expect an empty SPXX afterwards, so a write that throws before commit must
    // leave nothing behind.
    try {
        auto db = open_system_db();
        db->begin();
        write(*db);
        db->commit();
    } catch (const AppError &e) {
        return e.message();
    }
    return QString();
}

} // namespace

class TstCodeImports : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void hxText_data();
    void hxText();
    void bwXml_data();
    void bwXml();
    void allbmLookupAgreesWithStatement_data();
    void allbmLookupAgreesWithStatement();
    void procedure_data();
    void procedure();
    void writingLetsTheWindowIn();
    void failureLeavesCatalogueByteIdentical_data();
    void failureLeavesCatalogueByteIdentical();
    void endsBeforeDatabase_data();
    void endsBeforeDatabase();

private:
    QString write(const QString &name, const QByteArray &bytes);
    void trigger(const QString &format, const QString &path);

    // Made by the first trigger when no test made it earlier. cleanup drops it after every test.
    std::unique_ptr<MainWin> m_win;
    // One folder serves every test, so writing a name that is already used replaces that file.
    QTemporaryDir m_dir;
};

// Each test row starts with no System.db, no settings file and fresh module state.
void TstCodeImports::init()
{
    codewin::reset();
}

void TstCodeImports::cleanup()
{
    m_win.reset();
}

// f is closed when it goes out of scope on return, so the bytes are on disk before trigger hands
// the path to the import.
QString TstCodeImports::write(const QString &name, const QByteArray &bytes)
{
    QFile f(m_dir.filePath(name));
    if (!f.open(QIODevice::WriteOnly))
        qFatal("cannot write the fixture");
    f.write(bytes);
    return f.fileName();
}

// An empty path plays the cancelled file dialog. Exactly one dialog must be asked, with the
// caption, folder, parent and filter that belong to the format.
void TstCodeImports::trigger(const QString &format, const QString &path)
{
    if (!m_win)
        m_win = codewin::make();
    ScriptedDialogs dialogs;
    dialogs.answer(path);
    (format == "text" ? m_win->bm_hard : m_win->bm_simple)->trigger();
    QCOMPARE(dialogs.asked().size(), 1);
    QCOMPARE(dialogs.asked().first().caption, QString("请选择从开票软件导出的编码文件"));
    QCOMPARE(dialogs.asked().first().dir, m_win->cwd);
    QCOMPARE(dialogs.asked().first().parent, m_win.get());
    QCOMPARE(dialogs.asked().first().filter,
             format == "text" ? QString("txt Files(*.txt)") : QString("XML Files(*.xml)"));
}

void TstCodeImports::hxText_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Rows>("expected");  // SPXX afterwards
    QTest::addColumn<QString>("outcome"); // "" stored, "none" no records, else part of the error
    const QString line = hx_line({});
    QTest::newRow("16 fields: the field map, short name from ALLBM") << gbk_bytes(line) << Rows{pen()} << "";
    // When "~~" separates the fields, commas stay inside them: field 1 "钢笔,黑" becomes MC and field
    // 5 "A,1" becomes GGXH.
    QTest::newRow("\"~~\" beats \",\"; commas stay in fields")
        << gbk_bytes(hx_line({{1, "钢笔,黑"}, {5, "A,1"}})) << Rows{pen({{0, "钢笔,黑"}, {2, "A,1"}})} << "";
    // In the second line, "p,q" splits into two fields and shifts everything after it by one.
    // Field 11 becomes "q", padded to 19 characters, which is not in ALLBM. BMJC then takes the
    // shifted field 13, "优惠", and YHZC takes CANTEEN.
    QTest::newRow("comma separator; a comma inside a value shifts the fields")
        << gbk_bytes(hx_line({}, ",") + "\n" + hx_line({{10, "p,q"}}, ","))
        << Rows{pen(), pen({{5, "q000000000000000000"}, {6, "优惠"}, {8, "简称13"}, {9, "类型"}, {10, CANTEEN}})}
        << "";
    // A 10-field line is dropped without error. A 17-field line stores as usual, and its extra
    // field is ignored.
    QTest::newRow("10 fields skipped, 17 fields read to field 15")
        << gbk_bytes(hx_line({}, "~~", 10) + "\r\n" + hx_line({}, "~~", 17)) << Rows{pen()} << "";
    // An 11-field line fails the whole import. The error counts lines from the start of the file,
    // skipped lines included, and the good first line is not kept either.
    QTest::newRow("11 fields: the import fails at that line, nothing stays")
        << gbk_bytes(line + "\n" + hx_line({}, "~~", 10) + "\n" + hx_line({}, "~~", 11)) << Rows{}
        << "第 3 行：字段不足（只有 11 个字段，至少需要 16 个）";
    // Any line containing "//" is skipped, even when it is inside a field. The skipped first line
    // still decides that "~~" is the separator, so one record is stored.
    QTest::newRow("lines holding // skipped, also a comment first line that chooses the separator")
        << gbk_bytes("//名称~~税率~~规格\n" + hx_line({{1, "笔//芯"}}) + "\n" + line) << Rows{pen()} << "";
    // Trimming the ends of the line removes the ideographic space in front and " \t" behind, which
    // also turns the last field "0 " into "0". The inner field " 钢笔 " keeps its blanks.
    QTest::newRow("blanks at the edges of inner fields kept; the line's ends trimmed")
        << gbk_bytes("　 " + hx_line({{1, " 钢笔 "}, {15, "0 "}}) + " \t") << Rows{pen({{0, " 钢笔 "}, {9, "0"}})}
        << "";
    // "12345" is padded with zeros to PADDED and found in ALLBM. " " is padded to a blank followed
    // by 18 zeros, which is not found, so BMJC comes from field 13. An empty code drops its line,
    // and a 20-character code is kept as it is.
    QTest::newRow("padding: short code, a blank, a long code; an empty code is skipped")
        << gbk_bytes(hx_line({{11, "12345"}}) + "\n" + hx_line({{11, " "}}) + "\n" + hx_line({{11, ""}}) + "\n"
                     + hx_line({{11, "30704010000000000001"}}))
        << Rows{pen({{5, PADDED}, {6, "短码"}}), pen({{5, " 000000000000000000"}, {6, "简称13"}}),
                pen({{5, "30704010000000000001"}, {6, "简称13"}})}
        << "";
    QTest::newRow("a code stored as an integer in ALLBM is found")
        << gbk_bytes(hx_line({{11, HOTEL}})) << Rows{pen({{5, HOTEL}, {6, "住宿服务"}})} << "";
    // CR, LF and CRLF each end a line, and the CRLF at the end of the file adds no empty record.
    QTest::newRow("CR, LF and CRLF")
        << gbk_bytes(line + "\r" + hx_line({{1, "铅笔"}}) + "\n" + hx_line({{1, "纸"}}) + "\r\n")
        << Rows{pen(), pen({{0, "铅笔"}}), pen({{0, "纸"}})} << "";
    QTest::newRow("a byte that GBK cannot decode is dropped")
        << gbk_bytes(hx_line({{1, "钢"}})).replace(gbk_bytes("钢"), gbk_bytes("钢") + "\xff" + gbk_bytes("笔"))
        << Rows{pen()} << "";
    // read_hx_text returns no value here, so the import never reaches the database.
    QTest::newRow("first line without a separator: no records")
        << gbk_bytes("商品编码\n" + line) << Rows{} << "none";
    QTest::newRow("blank first line: no records") << gbk_bytes("\n" + line) << Rows{} << "none";
    // Records exist but none has a code: nothing is inserted and no error is raised.
    QTest::newRow("every code empty: records, nothing stored") << gbk_bytes(hx_line({{11, ""}})) << Rows{} << "";
}

void TstCodeImports::hxText()
{
    QFETCH(QByteArray, bytes);
    QFETCH(Rows, expected);
    QFETCH(QString, outcome);
    fixture::sql(QList<QVariantList>{fixture::create_spxx()} + allbm());
    const auto records = codes::read_hx_text(gbk::decode(bytes));
    // No value is returned exactly when the row expects "none".
    QCOMPARE(!records.has_value(), outcome == "none");
    if (records) {
        const QString error = import_into_spxx([&](SystemDb &db) { codes::insert_hx_records(db, *records); });
        QVERIFY2(outcome.isEmpty() ? error.isEmpty() : error.contains(outcome), qPrintable(error));
    }
    QCOMPARE(spxx_rows(), expected);
}

void TstCodeImports::bwXml_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Rows>("expected");
    QTest::addColumn<QString>("outcome"); // as in hxText
    // SPFLBM lands in SSFLBM, SYYHBZ in YHZCLX and SLLX in LSLBS. BMJC still comes from ALLBM.
    const QString row = R"(<Row MC="钢笔" SL="0.13" GGXH="A-1" JLDW="支" DJ="5" SPFLBM="%1" JM="gb" SYYHBZ="类型" SLLX="0" YHZC="优惠"/>)";
    const auto doc = [](const QString &body) {
        return gbk_bytes(R"(<?xml version="1.0" encoding="GBK"?><Data>)" + body + "</Data>");
    };
    QTest::newRow("attribute map") << doc("<SPXX>" + row.arg(CANTEEN) + "</SPXX>") << Rows{pen()} << "";
    // The outer group yields 一, 二 and 三 in document order, and the inner group yields 二 again,
    // which makes four rows.
    QTest::newRow("nested groups: a row once for each group it lies below, group by group")
        << doc(QString(R"(<a><SPXX><Row MC="一" SPFLBM="%1"/><SPXX><Row MC="二" SPFLBM="%1"/></SPXX>)"
                       R"(<Row MC="三" SPFLBM="%1"/></SPXX></a>)")
                   .arg(CANTEEN))
        << Rows{{"一", "", "", "", "", CANTEEN, "餐饮服务", "", "", "", ""},
                {"二", "", "", "", "", CANTEEN, "餐饮服务", "", "", "", ""},
                {"三", "", "", "", "", CANTEEN, "餐饮服务", "", "", "", ""},
                {"二", "", "", "", "", CANTEEN, "餐饮服务", "", "", "", ""}}
        << "";
    QTest::newRow("document element SPXX is no group: no records")
        << gbk_bytes("<SPXX>" + row.arg(CANTEEN) + "</SPXX>") << Rows{} << "none";
    // A row without a code, or with an empty one, is skipped. A row without MC is stored with an
    // empty MC.
    QTest::newRow("missing or empty codes skipped, missing attributes empty")
        << doc(QString(R"(<SPXX><Row MC="无码"/><Row MC="空码" SPFLBM=""/><Row SPFLBM="%1"/></SPXX>)").arg(HOTEL))
        << Rows{{"", "", "", "", "", HOTEL, "住宿服务", "", "", "", ""}} << "";
    // XML attribute normalisation turns the tab into a space, and the blanks at both ends are
    // kept.
    QTest::newRow("white space in values kept at the ends, tab normalised")
        << doc("<SPXX><Row MC=\" 钢\t笔 \" SPFLBM=\"" + CANTEEN + "\"/></SPXX>")
        << Rows{{" 钢 笔 ", "", "", "", "", CANTEEN, "餐饮服务", "", "", "", ""}} << "";
    // XML codes are not padded, so "12345" is not found. The error names the record and its line,
    // and the good first row is rolled back.
    QTest::newRow("a short code is looked up unpadded")
        << doc(R"(<SPXX>)" + row.arg(CANTEEN) + R"(<Row MC="短" SPFLBM="12345"/></SPXX>)") << Rows{}
        << "第 2 条记录（第 1 行）：税收分类编码“12345”不在国家税收分类编码表中";
    // The group exists, so the document has a value, but no row is usable: nothing is stored and
    // no error is raised.
    QTest::newRow("a group without usable rows: no rows, not no records") << doc("<SPXX><Row MC=\"x\"/></SPXX>")
                                                                          << Rows{} << "";
    QTest::newRow("a UTF-8 file read as GBK does not give its names")
        << (R"(<?xml version="1.0" encoding="UTF-8"?><Data><SPXX>)" + row.arg(CANTEEN) + "</SPXX></Data>").toUtf8()
        << Rows{} << "utf8";
    QTest::newRow("not XML at all") << gbk_bytes(hx_line({})) << Rows{} << "none";
    QTest::newRow("empty file") << QByteArray() << Rows{} << "none";
    QTest::newRow("a DOCTYPE is refused")
        << gbk_bytes(R"(<!DOCTYPE Data [<!ENTITY n "钢笔">]><Data><SPXX><Row MC="&n;" SPFLBM=")" + CANTEEN
                     + R"("/></SPXX></Data>)")
        << Rows{} << "none";
}

void TstCodeImports::bwXml()
{
    QFETCH(QByteArray, bytes);
    QFETCH(Rows, expected);
    QFETCH(QString, outcome);
    fixture::sql(QList<QVariantList>{fixture::create_spxx()} + allbm());
    const auto doc = codes::read_bw_xml(gbk::decode(bytes));
    // UTF-8 bytes decoded as GBK either give no document or give garbled names. Either way, the
    // UTF-8 name must never reach SPXX.
    if (outcome == "utf8") {
        // Garbled names, or no well-formed document at all; never the UTF-8 names.
        if (doc)
            import_into_spxx([&](SystemDb &db) { codes::insert_bw_rows(db, *doc); });
        for (const QStringList &r : spxx_rows())
            QVERIFY(r.first() != "钢笔");
        return;
    }
    QCOMPARE(!doc.has_value(), outcome == "none");
    if (doc) {
        const QString error = import_into_spxx([&](SystemDb &db) { codes::insert_bw_rows(db, *doc); });
        QVERIFY2(outcome.isEmpty() ? error.isEmpty() : error.contains(outcome), qPrintable(error));
    }
    QCOMPARE(spxx_rows(), expected);
}

void TstCodeImports::allbmLookupAgreesWithStatement_data()
{
    QTest::addColumn<QString>("type");
    // The empty type makes an untyped column. The other types give SPBM19 other SQLite affinities,
    // which change how each value is stored.
    for (const char *type : {"TEXT", "INTEGER", "", "varchar(19)", "NUMERIC", "REAL"})
        QTest::newRow(*type ? type : "untyped") << QString(type);
}

void TstCodeImports::allbmLookupAgreesWithStatement()
{
    // The imports read ALLBM once; for every column type and stored form their answer is the
    // one of the per-code statement the product-code dialog runs.
    QFETCH(QString, type);
    // The stored forms include a text code, an integer, a repeated code, leading zeros, a leading
    // blank, a real number, a large integer, letters and NULL.
    fixture::sql({{QString("CREATE TABLE ALLBM (SPBM19 %1, MC, SJBM, JC)").arg(type)},
                  {"INSERT INTO ALLBM VALUES ('3070401000000000000', '', '', '文本')"},
                  {"INSERT INTO ALLBM VALUES (3070402000000000000, '', '', '整数')"},
                  {"INSERT INTO ALLBM VALUES ('3070401000000000000', '', '', '第二行')"},
                  {"INSERT INTO ALLBM VALUES ('0123', '', '', '前导零')"},
                  {"INSERT INTO ALLBM VALUES (' 456', '', '', '空格')"},
                  {"INSERT INTO ALLBM VALUES (789.0, '', '', '实数')"},
                  {"INSERT INTO ALLBM VALUES (9007199254740993, '', '', '大整数')"},
                  {"INSERT INTO ALLBM VALUES ('abc', '', '', '字母')"},
                  {"INSERT INTO ALLBM VALUES (NULL, '', '', '空')"}});
    auto db = open_system_db();
    spxx::AllbmLookup lookup(*db);
    // For each code, the preloaded lookup must give what lookup_allbm gives: the ALLBM_SHORT_NAME
    // value, or no value when no row is found.
    for (const QString code : {"3070401000000000000", " 3070402000000000000 ", "123", "0123", "456", "789",
                               "9007199254740992", "9007199254740993", "abc", "", "99999999999999999999"}) {
        const auto row = spxx::lookup_allbm(*db, code);
        const std::optional<QString> expected =
            row ? std::optional<QString>(row->value(spxx::ALLBM_SHORT_NAME).toString()) : std::nullopt;
        QVERIFY2(lookup.short_name(code) == expected,
                 qPrintable(QString("%1: %2").arg(code, expected.value_or("<none>"))));
    }
}

void TstCodeImports::procedure_data()
{
    QTest::addColumn<QString>("format");
    // Either 0 or 1. With 1, a single "旧" row is stored before the first run.
    QTest::addColumn<int>("stored");          // entries before
    QTest::addColumn<QStringList>("answers"); // one per run
    QTest::addColumn<QStringList>("after");   // names afterwards
    // With an empty catalogue the only box is the completion box. Its single button is clicked
    // whatever the answer is.
    QTest::newRow("empty catalogue: no question") << "text" << 0 << QStringList{""} << QStringList{"钢笔", "铅笔"};
    QTest::newRow("取消: nothing changes, no refresh") << "xml" << 1 << QStringList{"取消"} << QStringList{"旧"};
    QTest::newRow("直接增加 twice doubles") << "text" << 1 << QStringList{"直接增加", "直接增加"}
                                           << QStringList{"旧", "钢笔", "铅笔", "钢笔", "铅笔"};
    QTest::newRow("清空 replaces") << "xml" << 1 << QStringList{"清空"} << QStringList{"钢笔", "铅笔"};
}

void TstCodeImports::procedure()
{
    QFETCH(QString, format);
    QFETCH(int, stored);
    QFETCH(QStringList, answers);
    QFETCH(QStringList, after);
    QList<QVariantList> sql{fixture::create_spxx()};
    sql += allbm();
    if (stored)
        sql << fixture::spxx_row("旧", CANTEEN);
    fixture::sql(sql);
    // Both file formats hold 钢笔 with CANTEEN and 铅笔 with HOTEL, and both codes are in ALLBM.
    const QString path =
        format == "text"
            ? write("codes.txt", gbk_bytes(hx_line({}) + "\r\n" + hx_line({{1, "铅笔"}, {11, HOTEL}})))
            : write("codes.xml", gbk_bytes(QString(R"(<Data><SPXX><Row MC="钢笔" SPFLBM="%1"/><Row MC="铅笔" SPFLBM="%2"/>)"
                                                   "</SPXX></Data>")
                                               .arg(CANTEEN, HOTEL)));
    m_win = codewin::make();
    for (const QString &answer : answers) {
        // What the table and the lookup lists show when each box is asked.
        QStringList asked, listsAtBox;
        QList<int> rowsAtBox;
        // Each box is recorded along with the lookup list at that moment. The runner clicks the
        // button labelled with the answer, or the only button when there is one.
        set_box_runner([&](QMessageBox &box) -> QAbstractButton * {
            asked << box.text();
            listsAtBox << mod::bianma_name.join('|');
            for (QAbstractButton *b : box.buttons())
                if (b->text() == answer || box.buttons().size() == 1)
                    return b;
            return nullptr;
        });
        const QStringList listsBefore = mod::bianma_name;
        // A search result on the table shows whether the table was set up again.
        m_win->txt_bm_cha->setText("无此");
        m_win->cha_bm();
        trigger(format, path);
        set_box_runner({});
        // The question comes whenever SPXX already holds rows, so both runs of 直接增加 are asked it.
        const bool question = stored > 0;
        QCOMPARE(asked.first() == "<p> 发现表中有编码存在！</p><p>请问是清空原有编码还是直接增加在后面？</p>", question);
        if (answer == "取消") {
            QCOMPARE(asked.size(), 1);
            QCOMPARE(mod::bianma_name, listsBefore);
            QCOMPARE(m_win->table_bianma->rowCount(), 0); // not refreshed
            continue;
        }
        QCOMPARE(asked.size(), question ? 2 : 1);
        QCOMPARE(asked.last(), QString("<p>编码导入完成！</p>"));
        // The completion box comes before the refresh: the lists are still the old ones then.
        QCOMPARE(listsAtBox.last(), listsBefore.join('|'));
    }
    QStringList names;
    for (const QStringList &r : fixture::rows("SELECT MC FROM SPXX"))
        names << r.first();
    QCOMPARE(names, after);
    QCOMPARE(mod::bianma_name, after);
    // After any run that was not cancelled, the refreshed table shows the first stored name in its
    // first cell.
    if (answers.last() != "取消") {
        QVERIFY(m_win->table_bianma->item(0, 0));
        QCOMPARE(m_win->table_bianma->item(0, 0)->text(), after.first());
    }
}

void TstCodeImports::writingLetsTheWindowIn()
{
    // With slices of no length the event loop gets its turn wherever the writing lets it in: a
    // timer of the window must run between the question and the completion box.
    QList<QVariantList> sql{fixture::create_spxx()};
    sql += allbm();
    sql << fixture::spxx_row("旧", CANTEEN);
    fixture::sql(sql);
    QString text;
    // Six hundred lines give the write enough steps to pass through the event loop many times.
    for (int i = 0; i < 600; ++i)
        text += hx_line({{1, QString("商品%1").arg(i)}, {11, HOTEL}}) + "\r\n";
    const QString path = write("many.txt", gbk_bytes(text));
    int ticks = 0;
    QTimer tick;
    // A zero-interval timer fires on each turn of the event loop, so ticks counts the turns.
    connect(&tick, &QTimer::timeout, [&ticks] { ++ticks; });
    tick.start(0);
    QList<int> ticksAtBox;
    set_box_runner([&](QMessageBox &box) -> QAbstractButton * {
        ticksAtBox << ticks;
        for (QAbstractButton *b : box.buttons())
            if (b->text() == "清空" || box.buttons().size() == 1)
                return b;
        return nullptr;
    });
    // A slice length of zero gives the event loop a turn at every point where the write allows
    // one. It is restored so that later tests run with SLICE_MS.
    slices::set_slice_ms(0);
    trigger("text", path);
    slices::set_slice_ms(slices::SLICE_MS);
    set_box_runner({});
    // The two boxes are the question, answered with 清空, and the completion box.
    QCOMPARE(ticksAtBox.size(), 2);
    QVERIFY2(ticksAtBox.at(1) > ticksAtBox.at(0), "no turn of the event loop while the codes were written");
    // The clearing removed "旧", so only the 600 imported rows remain.
    QCOMPARE(fixture::rows("SELECT MC FROM SPXX").size(), 600);
}

void TstCodeImports::failureLeavesCatalogueByteIdentical_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message"); // part of the error box
    QString lines;
    for (int i = 0; i < 50; ++i)
        lines += hx_line({{1, "品" + QString::number(i)}}) + "\n";
    QTest::newRow("text: the database refuses the 30th insert")
        << "text" << gbk_bytes(lines) << "第 30 行：数据库操作失败：forced failure";
    QTest::newRow("text: a short record after 25 good ones")
        << "text" << gbk_bytes(lines.section('\n', 0, 24) + "\n" + hx_line({}, "~~", 12)) << "第 26 行：字段不足";
    QString rows;
    for (int i = 0; i < 50; ++i)
        rows += QString(R"(<Row MC="品%1" SPFLBM="%2"/>)").arg(i).arg(i == 19 ? "999" : CANTEEN);
    QTest::newRow("XML: an unknown code at the 20th row")
        << "xml" << gbk_bytes("<Data><SPXX>" + rows + "</SPXX></Data>") << "第 20 条记录（第 1 行）：税收分类编码“999”";
}

void TstCodeImports::failureLeavesCatalogueByteIdentical()
{
    QFETCH(QString, format);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    QList<QVariantList> sql{fixture::create_spxx()};
    sql += allbm();
    for (int i = 0; i < 5; ++i)
        sql << fixture::spxx_row("旧" + QString::number(i), CANTEEN);
    // The trigger aborts only the insert of 品29, so every earlier insert has already run when the
    // failure comes.
    sql << QVariantList{"CREATE TRIGGER nth BEFORE INSERT ON SPXX WHEN NEW.MC = '品29' "
                        "BEGIN SELECT RAISE(ABORT, 'forced failure'); END"};
    fixture::sql(sql);
    m_win = codewin::make();
    const QStringList lists = mod::bianma_name;
    // The whole file is copied before the import, so any write that survives can be detected
    // afterwards.
    QFile db(fixture::db_path());
    QVERIFY(db.open(QIODevice::ReadOnly));
    const QByteArray before = db.readAll();
    db.close();

    const QString path = write("codes.dat", bytes);
    ScriptedBoxes boxes;
    // The answer 清空 makes the import clear SPXX first, and that clearing must be undone along with
    // the inserts.
    boxes.answer("清空");
    trigger(format, path);
    // The boxes are the question and the error box. No completion box follows a failure.
    QCOMPARE(boxes.count(), 2);
    QVERIFY2(boxes.last().text.startsWith(ERROR_HEAD) && boxes.last().text.contains(message),
             qPrintable(boxes.last().text));
    QVERIFY(boxes.last().styleSheet.contains("min-width: 250px"));
    QCOMPARE(boxes.last().pixmap, QPixmap(pic::information).scaled(50, 50).toImage());
    QVERIFY(db.open(QIODevice::ReadOnly));
    // Byte-identical contents show that the clearing and the partial inserts left no trace in the
    // file.
    QCOMPARE(db.readAll(), before);
    // The lookup lists are not reloaded after a failure.
    QCOMPARE(mod::bianma_name, lists);
}

void TstCodeImports::endsBeforeDatabase_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("file"); // "", "<folder>" or the fixture's bytes
    QTest::addColumn<QString>("box");
    QTest::newRow("cancelled") << "xml" << "" << "";
    // The path of the test folder is a directory, not a file.
    QTest::newRow("a folder") << "text" << "<folder>" << "所选择的编码文件不存在！请重新选择。";
    QTest::newRow("no record") << "text" << hx_line({}, "~~", 10) << NO_RECORDS;
    QTest::newRow("no group") << "xml" << "<SPXX><Row SPFLBM=\"1\"/></SPXX>" << NO_RECORDS;
    QTest::newRow("not well-formed") << "xml" << "<Data><SPXX></Data>" << NO_RECORDS;
    // 1,000 nested groups around 1,001 rows: a row is a record of each group it lies below.
    QTest::newRow("more records than an import may take")
        << "xml"
        << "<Data>" + QString("<SPXX>").repeated(1000) + QString("<Row SPFLBM=\"1\"/>").repeated(1001)
               + QString("</SPXX>").repeated(1000) + "</Data>"
        << "<p>无法读取选择的文件！</p><p>文件中的记录共 1001000 条，超过每次导入最多 1000000 条的上限，未导入任何记录。</p>";
}

void TstCodeImports::endsBeforeDatabase()
{
    QFETCH(QString, format);
    QFETCH(QString, file);
    QFETCH(QString, box);
    // The window is made first, because its constructor loads the catalogue. Only then is
    // System.db removed, so the check afterwards sees only what the import did.
    m_win = codewin::make();
    fixture::remove_db();
    const QString path = file.isEmpty() ? QString() : file == "<folder>" ? m_dir.path()
                                                                         : write("codes.dat", gbk_bytes(file));
    ScriptedBoxes boxes;
    trigger(format, path);
    // The database file must still be missing, since each of these runs ends before any database
    // work.
    QVERIFY(!QFile::exists(fixture::db_path()));
    // The texts of all boxes must equal the expected text, which is empty where no box appears.
    QCOMPARE(boxes.texts(), box);
    // The no-records box uses the warning picture at 300 px, unlike the 250 px information picture
    // of the database error box.
    if (box == NO_RECORDS) {
        QCOMPARE(boxes.last().pixmap, QPixmap(pic::warning).scaled(50, 50).toImage());
        QVERIFY(boxes.last().styleSheet.contains("min-width: 300px"));
    }
}

// The window tests need widgets, so QTEST_MAIN sets up a full QApplication.
QTEST_MAIN(TstCodeImports)
#include "tst_code_imports.moc"
