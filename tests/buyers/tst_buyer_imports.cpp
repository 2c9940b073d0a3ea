// The two buyer imports run from the buyer tab's menu, with scripted dialogs and boxes: the
// file checks, the no-data end before the database is opened, the clear-or-append question,
// the one transaction (a failure forced on the n-th insert), the completion box and the reload.
#include "buyer_window.h"
#include "catalogue/buyers/khxx_store.h"
#include "catalogue/imports/gui/import_run.h"
#include "support/scripted.h"

#include <QAction>
#include <QKeyEvent>
#include <QProgressDialog>
#include <QThread>
#include <QDir>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTextCodec>
#include <QtTest>

using buyerwin::column0;
using Rows = QList<QStringList>;

namespace {

// Compared word for word with the clear-or-append question box, so any change to that box's text
// must be made here too; progressWhileWriting also passes it to imports::run directly.
const QString QUESTION = "<p> 发现表中有客户信息存在！</p><p>请问是清空原有客户信息还是直接增加在后面？</p>";
const QString DONE = "<p>客户编码导入完成！ </p>";
const QString NO_DATA = "<p>选择的文件中未发现购买方信息！</p><p>请确认选择的文件是否正确。</p>";

// Fixtures are encoded to GBK so the import reads the bytes of a real export; the XML prolog
// declares the same encoding.
QByteArray gbk_bytes(const QString &text)
{
    return QTextCodec::codecForName("GBK")->fromUnicode(text);
}

// Two buyers, and one record without a name that is not stored, in either format.
QByteArray export_file(const QString &format)
{
    // Records end in CRLF and fields are split by "~~". Record 2 has an empty second field, which
    // is the name (MC), so only records 1 and 3 are stored. The seventh field, "m", ends up in YX.
    if (format == "text")
        return gbk_bytes("1~~北京商贸~~bjsm~~0091~~地址~~银行~~m~~b~~\r\n"
                         "2~~~~x~~2~~d~~h~~m~~b~~\r\n"
                         "3~~上海~~sh~~0092~~d~~h~~m~~b~~\r\n");
    // Records are Row elements below KHXX. Row BM="2" has an empty MC and is dropped. No row
    // carries a YX attribute, so YX is stored empty for this format.
    return gbk_bytes(R"(<?xml version="1.0" encoding="GBK"?><Kp><KHXX>)"
                     R"(<Row BM="1" MC="北京商贸" JM="bjsm" NSRSBH="0091" DZ="地址" YHZH="银行"/>)"
                     R"(<Row BM="2" MC="" JM="x"/>)"
                     R"(<Row BM="3" MC="上海" JM="sh" NSRSBH="0092" DZ="d" YHZH="h"/></KHXX></Kp>)");
}

} // namespace

// QtTest runs init before each data row and cleanup after it, so every row gets its own window.
// The temporary directory and its fixture files last for the whole object.
class TstBuyerImports : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void intoEmptyTable_data();
    void intoEmptyTable();
    void question_data();
    void question();
    void clearThenFailureLeavesTable_data();
    void clearThenFailureLeavesTable();
    void endsBeforeDatabase_data();
    void endsBeforeDatabase();
    void missingTableReported();
    void progressWhileWriting();

private:
    QString write(const QString &name, const QByteArray &bytes);
    // Runs the import of the format from the menu, choosing `path`.
    void run(const QString &format, const QString &path);

    // Built by run on first use, or by a test beforehand so it can prepare the grid; destroyed in
    // cleanup.
    std::unique_ptr<MainWin> m_win;
    QTemporaryDir m_dir;
    ScriptedDialogs *m_dialogs = nullptr;
};

void TstBuyerImports::init()
{
    buyerwin::reset();
}

void TstBuyerImports::cleanup()
{
    // The window is destroyed before mod::window is cleared, so the next row starts with neither.
    m_win.reset();
    mod::window = nullptr;
}

QString TstBuyerImports::write(const QString &name, const QByteArray &bytes)
{
    // WriteOnly truncates a fixture of the same name left by an earlier row. qFatal aborts the
    // whole test binary, not just this row.
    QFile f(m_dir.filePath(name));
    if (!f.open(QIODevice::WriteOnly))
        qFatal("cannot write the fixture");
    f.write(bytes);
    // The file closes when `f` goes out of scope, so the bytes are flushed before the import opens
    // the path.
    return f.fileName();
}

void TstBuyerImports::run(const QString &format, const QString &path)
{
    // An existing window is reused, so question's repeated runs share one window and one grid.
    if (!m_win)
        m_win = buyerwin::make();
    ScriptedDialogs dialogs;
    // An empty `path` answers the dialog as if it were cancelled (see "cancelled dialog").
    dialogs.answer(path);
    (format == "text" ? m_win->kh_hard : m_win->kh_simple)->trigger();
    // Exactly one file dialog per run, even when the import ends without touching the database.
    QCOMPARE(dialogs.asked().size(), 1);
    const seams::FileDialogRequest req = dialogs.asked().first();
    QCOMPARE(req.kind, seams::FileDialogKind::Open);
    QCOMPARE(req.parent, m_win.get());
    QCOMPARE(req.caption, QString("打开"));
    QCOMPARE(req.dir, m_win->cwd);
    QCOMPARE(req.filter, format == "text" ? QString("txt Files(*.txt)") : QString("XML Files(*.xml)"));
}

void TstBuyerImports::intoEmptyTable_data()
{
    QTest::addColumn<QString>("format");
    QTest::newRow("航信 text") << "text";
    QTest::newRow("百望 XML") << "xml";
}

void TstBuyerImports::intoEmptyTable()
{
    QFETCH(QString, format);
    // The table exists but is empty, so the emptiness check finds no rows and no question is
    // asked.
    fixture::sql({fixture::create_khxx()});
    const QString path = write("buyers." + QString(format == "text" ? "txt" : "xml"), export_file(format));
    ScriptedBoxes boxes;
    run(format, path);
    QCOMPARE(boxes.count(), 1); // no question for an empty table
    QCOMPARE(boxes.last().text, DONE);
    QCOMPARE(boxes.last().parent, m_win.get());
    QVERIFY(boxes.last().styleSheet.contains("min-width: 150px"));
    // The text format carries the seventh field into YX; the XML rows have none, so YX is empty.
    const QString yxbz = format == "text" ? "m" : "";
    QCOMPARE(fixture::rows("SELECT BM, MC, JM, SH, DZDH, YHZH, YX FROM KHXX"),
             (Rows{{"1", "北京商贸", "bjsm", "0091", "地址", "银行", yxbz}, {"3", "上海", "sh", "0092", "d", "h", yxbz}}));
    // The grid holds both stored names in insert order, which proves it was loaded again after the
    // import.
    QCOMPARE(column0(m_win->table_khxx), (QStringList{"北京商贸", "上海"})); // reloaded
    QVERIFY(m_win->cmd_khxx_del->isEnabled());
}

void TstBuyerImports::question_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("answers"); // one per run
    QTest::addColumn<QStringList>("after");   // names stored afterwards
    // All answers of a row run one after another against the same file on the same window. The
    // append row gives 1 old name + 2 + 2 = 5 names.
    QTest::newRow("取消: nothing changes") << "text" << export_file("text") << QStringList{"取消"}
                                         << QStringList{"老客户"};
    QTest::newRow("直接增加 twice doubles") << "xml" << export_file("xml") << QStringList{"直接增加", "直接增加"}
                                           << QStringList{"老客户", "北京商贸", "上海", "北京商贸", "上海"};
    QTest::newRow("清空 replaces") << "text" << export_file("text") << QStringList{"清空"}
                                 << QStringList{"北京商贸", "上海"};
    // A run whose records all lack a name passes the no-data test. Clearing then inserts nothing,
    // yet the completion box still appears.
    QTest::newRow("清空 with records that all lack a name empties the table")
        << "xml" << gbk_bytes("<a><KHXX><Row MC=\"\" BM=\"1\"/></KHXX></a>") << QStringList{"清空"} << QStringList{};
}

void TstBuyerImports::question()
{
    QFETCH(QString, format);
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, answers);
    QFETCH(QStringList, after);
    // One existing buyer makes the table non-empty, so every run is asked the question.
    fixture::sql(fixture::buyers({"老客户"}));
    // The .dat name shows that the menu action, not the file extension, picks the format.
    const QString path = write("buyers.dat", bytes);
    m_win = buyerwin::make();
    for (const QString &answer : answers) {
        // A search result on the table shows whether the table was loaded again.
        m_win->txt_cha->setText("无此");
        // "无此" matches no name, so the grid is empty. Only a reload fills it again.
        m_win->cha_khxx();
        // A fresh ScriptedBoxes per run keeps the box counts per run.
        ScriptedBoxes boxes;
        boxes.answer(answer);
        run(format, path);
        const AskedBox q = boxes.asked().first();
        QCOMPARE(q.text, QUESTION);
        QCOMPARE(q.buttons, (QStringList{"清空", "直接增加", "取消"}));
        QCOMPARE(q.roles, (QList<QMessageBox::ButtonRole>{QMessageBox::ActionRole, QMessageBox::ActionRole,
                                                          QMessageBox::ActionRole}));
        QCOMPARE(q.defaultButton, QString("取消"));
        QCOMPARE(q.escapeButton, QString()); // only a button closes it
        QVERIFY(q.styleSheet.contains("min-width: 400px"));
        if (answer == "取消") {
            QCOMPARE(boxes.count(), 1);
            QCOMPARE(m_win->table_khxx->rowCount(), 0); // not reloaded
        } else {
            // After clearing or appending, the question is followed by the completion box.
            QCOMPARE(boxes.count(), 2);
            QCOMPARE(boxes.last().text, DONE);
        }
    }
    QStringList names;
    for (const QStringList &r : fixture::rows("SELECT MC FROM KHXX"))
        names << r.first();
    QCOMPARE(names, after);
}

void TstBuyerImports::clearThenFailureLeavesTable_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("answer");
    QTest::newRow("text, 清空, failure on the 2nd insert") << "text" << "清空";
    QTest::newRow("XML, 直接增加, failure on the 2nd insert") << "xml" << "直接增加";
}

void TstBuyerImports::clearThenFailureLeavesTable()
{
    QFETCH(QString, format);
    QFETCH(QString, answer);
    // The database refuses the second insert of the run: everything of the run goes, the
    // clearing included.
    fixture::sql(fixture::buyers({"老客户", "老客户二"}));
    // Each KHXX insert first logs a row into `inserted` and aborts once that table holds 2 rows.
    // The first insert logs 1 row and passes; the second logs 2 and fails. The trigger is created
    // after the old buyers, so they do not count.
    fixture::sql({{"CREATE TABLE inserted (n INTEGER)"},
                  {"CREATE TRIGGER nth BEFORE INSERT ON KHXX BEGIN "
                   "INSERT INTO inserted VALUES (1); "
                   "SELECT RAISE(ABORT, 'forced failure') WHERE (SELECT count(*) FROM inserted) >= 2; END"}});
    const Rows before = fixture::khxx_rows();
    const QString path = write("buyers.dat", export_file(format));
    m_win = buyerwin::make();
    // The grid is narrowed to one row; if the failed import reloaded the grid, this search result
    // would be lost.
    m_win->txt_cha->setText("老客户二");
    m_win->cha_khxx();
    ScriptedBoxes boxes;
    boxes.answer(answer);
    run(format, path);
    QCOMPARE(boxes.count(), 2);
    const AskedBox error = boxes.last();
    // The box shows a fixed first paragraph, then the engine's message in a second paragraph.
    QVERIFY2(error.text.startsWith("<p> 导入客户信息时连接数据库出错！</p><p>"), qPrintable(error.text));
    QVERIFY2(error.text.contains("forced failure") && error.text.endsWith("</p>"), qPrintable(error.text));
    QVERIFY(error.styleSheet.contains("min-width: 250px"));
    QCOMPARE(error.buttons, QStringList{"确定"});
    QCOMPARE(fixture::khxx_rows(), before);
    // The trigger's own writes are gone too, so clearing and all inserts were in one rolled-back
    // transaction.
    QCOMPARE(fixture::rows("SELECT count(*) FROM inserted"), Rows{{"0"}}); // rolled back too
    QCOMPARE(column0(m_win->table_khxx), QStringList{"老客户二"});          // not reloaded
}

void TstBuyerImports::endsBeforeDatabase_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("file"); // name of the fixture, "<blank>", "<missing>" or "<folder>"
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("box");     // text of the one box, empty: none
    QTest::addColumn<QString>("picture"); // "warning", "information", "critical icon"
    // `file` empty leaves `path` empty, which cancels the dialog: no box and no database.
    QTest::newRow("cancelled dialog") << "text" << "" << QByteArray() << "" << "";
    QTest::newRow("blank path") << "xml" << "<blank>" << QByteArray() << "" << "";
    // Trailing blanks are appended to a path that names no file.
    QTest::newRow("path with trailing blanks naming no file")
        << "text" << "<missing>" << QByteArray() << "所选择的编码文件不存在！请重新选择。" << "critical icon";
    QTest::newRow("a folder") << "xml" << "<folder>" << QByteArray() << "所选择的编码文件不存在！请重新选择。"
                              << "critical icon";
    // A header line plus a line of only three fields yields no record.
    QTest::newRow("text without a record") << "text" << "a.txt" << gbk_bytes("客户\n1~~甲~~j") << NO_DATA << "warning";
    QTest::newRow("empty text file") << "text" << "a.txt" << QByteArray() << NO_DATA << "warning";
    // KHXX as the root element does not count as a list of records.
    QTest::newRow("XML without KHXX") << "xml" << "a.xml" << gbk_bytes("<KHXX><Row MC=\"甲\"/></KHXX>") << NO_DATA
                                      << "information";
    QTest::newRow("XML not well-formed") << "xml" << "a.xml" << gbk_bytes("<a><KHXX><Row MC=\"甲\"></a>") << NO_DATA
                                         << "information";
    // 1,000 nested lists around 1,001 rows: a row is a record of each list it lies below.
    QTest::newRow("XML with more records than an import may take")
        << "xml" << "a.xml"
        << gbk_bytes("<a>" + QString("<KHXX>").repeated(1000) + QString("<Row MC=\"b\"/>").repeated(1001)
                     + QString("</KHXX>").repeated(1000) + "</a>")
        << "<p>无法读取选择的文件！</p><p>文件中的记录共 1001000 条，超过每次导入最多 1000000 条的上限，未导入任何记录。</p>"
        << "warning";
}

void TstBuyerImports::endsBeforeDatabase()
{
    QFETCH(QString, format);
    QFETCH(QString, file);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, box);
    QFETCH(QString, picture);
    // No System.db: had the import opened the database, the file would exist afterwards.
    m_win = buyerwin::make();
    fixture::remove_db();
    QString path = file;
    if (file == "<blank>")
        path = "  ";
    else if (file == "<missing>")
        path = m_dir.filePath("missing.txt") + "  ";
    else if (file == "<folder>")
        path = m_dir.path();
    else if (!file.isEmpty())
        path = write(file, bytes);
    ScriptedBoxes boxes;
    run(format, path);
    QVERIFY(!QFile::exists(fixture::db_path()));
    if (box.isEmpty()) {
        QCOMPARE(boxes.count(), 0);
        return;
    }
    QCOMPARE(boxes.count(), 1);
    const AskedBox b = boxes.last();
    QCOMPARE(b.text, box);
    // The file-not-found box has no parent, a standard critical icon and one Yes-role button. The
    // other boxes are parented to the window and show a 50×50 picture.
    if (picture == "critical icon") {
        QCOMPARE(b.title, QString("文件不存在"));
        QCOMPARE(b.icon, QMessageBox::Critical);
        QCOMPARE(b.parent, nullptr);
        QCOMPARE(b.roles, QList<QMessageBox::ButtonRole>{QMessageBox::YesRole});
        return;
    }
    QCOMPARE(b.parent, m_win.get());
    QVERIFY(b.styleSheet.contains("min-width: 300px"));
    QCOMPARE(b.buttons, QStringList{"确定"});
    const char *expected = picture == "warning" ? pic::warning : pic::information;
    // QPixmap has no operator==, so both pictures are compared as QImage.
    QCOMPARE(b.pixmap, QPixmap(expected).scaled(50, 50).toImage());
}

void TstBuyerImports::missingTableReported()
{
    // A database without KHXX: the emptiness test fails, no question is asked, the engine's text
    // is shown; records that all lack a name still pass the no-data test.
    fixture::sql({{"CREATE TABLE SPXX (MC TEXT)"}});
    // The record's name field is empty; it still passes the no-data test, so the import reaches
    // the database.
    const QString path = write("a.txt", gbk_bytes("1~~~~j~~1~~d~~h~~m~~b~~x"));
    ScriptedBoxes boxes;
    run("text", path);
    // The only box is the error; no question comes before it.
    QCOMPARE(boxes.count(), 1);
    QVERIFY2(boxes.last().text.contains("no such table: KHXX"), qPrintable(boxes.texts()));
}

void TstBuyerImports::progressWhileWriting()
{
    // A writing that takes a second and a half: once it has taken a moment, a progress dialog
    // modal to the window shows how far it has come and cannot be closed; it is gone before the
    // completion box.
    fixture::sql({fixture::create_khxx()});
    m_win = buyerwin::make();
    const QString path = write("buyers.xml", export_file("xml"));
    // 60 records at 25 ms each give the 1.5 s writing. RECORDS is also handed to the target as the
    // total.
    constexpr int RECORDS = 60;
    struct Seen
    {
        bool shown = false, modal = false, stays = false;
        int value = -1, maximum = -1;
    } seen;
    // The target checks for rows with khxx::has_rows, clears nothing, and has a writer that
    // reports progress after every record.
    const imports::Target target{
        [](SystemDb &db) { return khxx::has_rows(db); }, [](SystemDb &) {},
        [&](SystemDb &, const imports::Progress &progress) {
            for (int done = 1; done <= RECORDS; ++done) {
                QThread::msleep(25);
                progress(done);
            }
            // The dialog is inspected from inside the writer, while it is still up. If none
            // exists, every `seen` field stays false and the checks below fail.
            auto *dialog = m_win->findChild<QProgressDialog *>();
            if (!dialog)
                return;
            seen.shown = dialog->isVisible();
            seen.modal = dialog->windowModality() == Qt::WindowModal && QApplication::activeModalWidget() == dialog;
            seen.value = dialog->value();
            seen.maximum = dialog->maximum();
            // Both close() and Escape are tried; `stays` holds only if the dialog is still visible
            // and not marked cancelled afterwards.
            dialog->close();
            QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(dialog, &escape);
            seen.stays = dialog->isVisible() && !dialog->wasCanceled();
        },
        RECORDS};
    ScriptedDialogs dialogs;
    dialogs.answer(path);
    ScriptedBoxes boxes;
    // imports::run is called directly with no start directory. Whatever the chosen path, the
    // lambda returns the scripted target.
    const bool committed = imports::run(
        m_win.get(), QString(), {"打开", "XML Files(*.xml)", NO_DATA, pic::information, QUESTION, DONE, "", pic::critical},
        [&](const QString &) { return target; }, [] {});
    QVERIFY(committed);
    QVERIFY(seen.shown);
    QVERIFY(seen.modal);
    // After 60 of 60 reports the bar stands at its maximum.
    QCOMPARE(seen.value, seen.maximum);
    QVERIFY(seen.stays);
    // The texts equal DONE alone, so the completion box was the only box.
    QCOMPARE(boxes.texts(), DONE);
    // The progress dialog is destroyed, not just hidden, once the run returns.
    QVERIFY(!m_win->findChild<QProgressDialog *>());
}

// QTEST_MAIN creates the QApplication that the window, dialogs and modality checks need.
QTEST_MAIN(TstBuyerImports)
#include "tst_buyer_imports.moc"
