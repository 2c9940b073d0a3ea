// The two workbook writers run in their threads: what they report, in order, what openpyxl
// reads back from the files they save, and failures that must leave the old file as it was.

#include "core/errors.h"
#include "core/settings.h"
#include "export/excel/save_paths.h"
#include "export/excel/sheets.h"
#include "export/excel/workers.h"
#include "workbook/readback.h"

#include <QDir>
#include <QMutex>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Everything a worker emitted, in order, one text per signal.
struct Log
{
    // Filled from the worker's thread through direct connections and read only after wait returns,
    // so the thread is done writing to it.
    QStringList events;
};

// Direct connections run each handler in the worker's thread at the moment of the emit, so the
// events keep emission order without an event loop. A message joins code, kind and detail and is
// trimmed, so an empty detail leaves no trailing blank. The saved signal is hooked only on
// downLoadExcel.
void record(Worker *w, Log &log)
{
    QObject::connect(w, &Worker::pbar_maxvalue, w, [&log](int n) { log.events << QStringLiteral("max %1").arg(n); },
                     Qt::DirectConnection);
    QObject::connect(w, &Worker::valueChange, w, [&log](int v) { log.events << QStringLiteral("value %1").arg(v); },
                     Qt::DirectConnection);
    QObject::connect(w, &Worker::message_signal, w,
                     [&log](const QString &code, const QString &kind, const QString &detail) {
                         log.events << QStringLiteral("message %1 %2 %3").arg(code, kind, detail).trimmed();
                     },
                     Qt::DirectConnection);
    if (auto *t = qobject_cast<downLoadExcel *>(w))
        QObject::connect(t, &downLoadExcel::saved, t,
                         [&log](const QString &path) { log.events << QStringLiteral("saved ") + path; },
                         Qt::DirectConnection);
}

void run_to_end(Worker &w)
{
    // Blocks up to 60 s until the thread's run returns.
    w.start();
    QVERIFY(w.wait(60000));
}

// Files in a folder, hidden ones included (a temporary file left behind would show here).
QStringList files_in(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// Three rows as the list table shows them: a tax code that a double would round, an item name
// that looks like a formula, a row without a tax code, and a specification of digits.
QVector<QStringList> table_rows()
{
    // Twelve texts per row, in the order of EXPORT_COLUMNS; the 19-digit tax codes hold more
    // digits than a double keeps exactly.
    return {
        {"得力钢笔 0.5mm", "钢笔", "1060105010000000019", "A4", "支", "3.0", "11.3", "33.90", "0.13", "10.0",
         "30.00", "3.90"},
        {"=HYPERLINK(\"x\")", "=1+1", "", "007", "个", "2.0", "5.65", "11.30", "0.13", "5.0", "10.00", "1.30"},
        {"晨光墨水 蓝", "墨水", "1060105010000000000", "", "瓶", "1.0", "103.0", "103.00", "0.03", "100.0",
         "100.00", "3.00"},
    };
}

// What a cell of the export holds for a table column: its title, width (-1: default), number
// format of the data rows, whether the whole column is centred, and whether it holds numbers.
struct ColumnLook
{
    const char *title;
    double width;
    const char *format;
    bool centred;
    bool numeric;
};
// Entry k describes table column k; the bz layout skips entry 0.
const ColumnLook EXPORT_COLUMNS[12] = {
    {"商品全名", 43, "General", false, false},     {"税收或应税劳务名称", 23, "General", false, false},
    {"税收分类编码", 23, "000000", true, false},   {"规格型号", 17, "General", false, false},
    {"单位", -1, "General", true, false},          {"数量", -1, "General", false, true},
    {"含税单价", -1, "General", false, true},      {"含税金额", -1, "General", false, true},
    {"税率", -1, "General", false, true},          {"不含税单价", 13, "General", false, true},
    {"不含税金额", 13, "0.00_ ", false, true},     {"税额", -1, "General", false, true},
};

} // namespace

class TstExcelWriters : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void templateWorker();
    void exportWorker_data();
    void exportWorker();
    void failuresKeepTheOldFile_data();
    void failuresKeepTheOldFile();
    void stopBeforeTheSaveWritesNothing();
    void proposedNames_data();
    void proposedNames();
    void folderOfChosenName_data();
    void folderOfChosenName();
    void savedName_data();
    void savedName();

private:
    // One folder shared by the class; tests that need an empty folder make their own.
    QTemporaryDir m_dir;
};

void TstExcelWriters::init()
{
    // Set before each test so a test can tell whether a worker wrote the key.
    settings::write_keys({{settings::Key::LASTSAVEDIR, QStringLiteral("/earlier")}});
}

void TstExcelWriters::cleanup()
{
    // Clears any hook a test set, so that a throwing hook cannot reach a later save.
    wb::set_before_replace_hook({});
}

void TstExcelWriters::templateWorker()
{
    const QString path = m_dir.filePath("标准清单模板.xlsx");
    downLoadExcel worker(path, nullptr);
    Log log;
    record(&worker, log);
    run_to_end(worker);
    // Fixed percentages, with the saved path announced just before the final 100.
    QCOMPARE(log.events, (QStringList{"value 15", "value 30", "value 50", "value 75", "saved " + path, "value 100"}));
    // The command remembers the folder; the worker leaves the settings alone.
    QCOMPARE(settings::read(settings::Key::LASTSAVEDIR), QStringLiteral("/earlier"));

    const QJsonObject book = read_back(path);
    QCOMPARE(book.value("active").toString(), QStringLiteral("清单模板"));
    const QJsonObject sht = sheet_of(book, 0);
    QCOMPARE(sht.value("name").toString(), QStringLiteral("清单模板"));
    // Two sheets, of which the second is left empty.
    QCOMPARE(book.value("sheets").toArray().size(), 2);
    QVERIFY(sheet_of(book, 1).value("cells").toObject().isEmpty());

    const QStringList titles{"货物或劳务名称", "规格型号", "单位", "数量", "单价"};
    for (int c = 0; c < titles.size(); ++c) {
        const QJsonObject cell = cell_of(sht, wb::column_letters(c + 1) + "1");
        QCOMPARE(cell.value("value").toString(), titles[c]);
        QCOMPARE(cell.value("fill").toString(), QStringLiteral("99CC00"));
        QCOMPARE(cell.value("font").toString(), QStringLiteral("FF0000"));
        QCOMPARE(cell.value("align").toString(), QStringLiteral("center"));
    }
    const QStringList notes{
        "说明（正式清单文件可以把此说明删除后再用）：",
        "1、货物或劳务名称、单位、数量、单价必须填，规格型号未填可以在清单加载后在软件界面填。",
        "2、金额可以没有，填了也是用不上的。金额是通过数量乘单价得到。",
        "3、各列名称必须与模板上的名称完全一样，各列的顺序可以不必一样。",
    };
    for (int i = 0; i < notes.size(); ++i) {
        // The four notes go down column G from G3 to G6, in red with no borders.
        const QJsonObject cell = cell_of(sht, QStringLiteral("G%1").arg(3 + i));
        QCOMPARE(cell.value("value").toString(), notes[i]);
        QCOMPARE(cell.value("font").toString(), QStringLiteral("FF0000"));
        QCOMPARE(cell.value("borders").toString(), QString());
    }
    // A1:E25 ruled and otherwise plain; nothing beside or below it.
    for (const char *ref : {"A2", "E2", "C13", "A25", "E25"}) {
        const QJsonObject cell = cell_of(sht, ref);
        QCOMPARE(cell.value("borders").toString(), QStringLiteral("LRTB"));
        QVERIFY(cell.value("fill").isNull());
        QVERIFY(cell.value("font").isNull());
        QVERIFY(cell.value("value").isNull());
    }
    const QJsonObject cells = sht.value("cells").toObject();
    // Cells just right of the titles, below the ruled block, and above and below the notes must
    // not exist.
    for (const char *ref : {"F1", "A26", "E26", "G2", "G7"})
        QVERIFY2(!cells.contains(ref), ref);
    QCOMPARE(sht.value("max_row").toInt(), 25);
    QCOMPARE(sht.value("max_column").toInt(), 7);

    const QJsonObject heights = sht.value("heights").toObject();
    QCOMPARE(heights.value("1").toDouble(), 30.0);
    for (const char *row : {"2", "13", "25"})
        QCOMPARE(heights.value(row).toDouble(), 21.0);
    QVERIFY(!heights.contains("26"));
    // A width of -1 means the column keeps the default width.
    const QString widths = width_faults(
        sht, {{"A", 38}, {"B", 15}, {"C", 10}, {"D", 10}, {"E", -1}, {"F", -1}, {"G", 85}, {"H", -1}, {"I", -1}, {"J", 11}, {"K", -1}});
    QVERIFY2(widths.isEmpty(), qPrintable(widths));
}

void TstExcelWriters::exportWorker_data()
{
    QTest::addColumn<QString>("layout");
    // xs and zdy write all twelve columns; bz drops the full-name column.
    QTest::newRow("xs: every column") << "xs";
    QTest::newRow("zdy: every column") << "zdy";
    QTest::newRow("bz: full name deleted") << "bz";
}

void TstExcelWriters::exportWorker()
{
    QFETCH(QString, layout);
    const QString folder = m_dir.filePath(layout);
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + "/清单导出数据_24_03_05_09_07_01.xlsx";
    const QVector<QStringList> rows = table_rows();

    out_excel_Thread worker({path, rows, salelist::layout_from_code(layout)}, nullptr);
    Log log;
    record(&worker, log);
    run_to_end(worker);
    // max is the row count; the values come as 0, then 1 and 2 twice each, then 3, and the run
    // ends with the completion message of kind C3 and no detail.
    QCOMPARE(log.events, (QStringList{"max 3", "value 0", "value 1", "value 1", "value 2", "value 2", "value 3",
                                      "message out_excel_complete C3"}));
    // Unlike the template worker, the export worker itself remembers the folder.
    QCOMPARE(settings::read(settings::Key::LASTSAVEDIR), folder);
    QCOMPARE(files_in(folder), QStringList{QFileInfo(path).fileName()});

    const QJsonObject book = read_back(path);
    QCOMPARE(book.value("active").toString(), QStringLiteral("导出数据"));
    const QJsonObject sht = sheet_of(book, 0);
    QCOMPARE(sht.value("name").toString(), QStringLiteral("导出数据"));
    // With bz every column moves one to the left: table column k goes to sheet column k (1-based),
    // so k=2 lands in B; otherwise it lands in C.
    const int shift = layout == "bz" ? 1 : 0;
    QCOMPARE(sht.value("max_column").toInt(), 12 - shift);
    QCOMPARE(sht.value("max_row").toInt(), 4);
    QVERIFY(!sht.value("cells").toObject().contains(wb::column_letters(13 - shift) + "1"));

    for (int k = shift; k < 12; ++k) {
        const ColumnLook &look = EXPORT_COLUMNS[k];
        const QString col = wb::column_letters(k + 1 - shift);
        const QJsonObject title = cell_of(sht, col + "1");
        QCOMPARE(title.value("value").toString(), QString::fromUtf8(look.title));
        QCOMPARE(title.value("fill").toString(), QStringLiteral("99CC00"));
        QCOMPARE(title.value("align").toString(), QStringLiteral("center"));
        QCOMPARE(title.value("borders").toString(), QStringLiteral("LRTB"));
        for (int m = 0; m < rows.size(); ++m) {
            const QString ref = col + QString::number(m + 2);
            const QJsonObject cell = cell_of(sht, ref);
            const QString text = rows[m][k];
            // Empty texts leave empty cells and numeric columns compare as numbers; the rest must
            // keep their exact text, so '=1+1' and '007' stay strings.
            if (text.isEmpty())
                QVERIFY2(cell.value("value").isNull(), qPrintable(ref));
            else if (look.numeric)
                QCOMPARE(cell.value("value").toDouble(), text.toDouble());
            else
                QCOMPARE(cell.value("value").toString(), text);
            if (!text.isEmpty())
                QCOMPARE(cell.value("type").toString(), QString(look.numeric ? "n" : "s"));
            QCOMPARE(cell.value("format").toString(), QString::fromUtf8(look.format));
            QCOMPARE(cell.value("align").toString(), look.centred ? QStringLiteral("center") : QString());
            QCOMPARE(cell.value("borders").toString(), QStringLiteral("LRTB"));
            QVERIFY(cell.value("fill").isNull());
        }
        const double width = look.width;
        const QByteArray letters = col.toLatin1();
        const QString fault = width_faults(sht, {{letters.constData(), width}});
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }
    // The row heights, and no border below the last row.
    const QJsonObject heights = sht.value("heights").toObject();
    QCOMPARE(heights.value("1").toDouble(), 30.0);
    // Data rows are 19 high; row 5 has no height and no cells, so the ruled block ends at row 4.
    QCOMPARE(heights.value("4").toDouble(), 19.0);
    QVERIFY(!heights.contains("5"));
    QVERIFY(!sht.value("cells").toObject().contains("B5"));
}

void TstExcelWriters::failuresKeepTheOldFile_data()
{
    QTest::addColumn<bool>("exportWorker");
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("message");  // code, then a part of the detail
    QTest::addColumn<bool>("remembered");  // LASTSAVEDIR names the chosen folder afterwards
    // Three faults for each worker: a folder at the path, a missing folder, and a hook that throws
    // just before the temporary file replaces the target. Only the export worker remembers the
    // folder, and it does not when a folder is at the path.
    QTest::newRow("template, folder in place") << false << "folder" << "save_excel_failed C3 保存Excel文件失败" << false;
    QTest::newRow("template, missing folder") << false << "missing" << "save_excel_failed C3 文件夹不存在" << false;
    QTest::newRow("template, fault before the rename") << false << "inject" << "save_excel_failed C3 磁盘已满" << false;
    QTest::newRow("export, folder in place") << true << "folder" << "save_excel_err1 C3 同名的文件夹已存在" << false;
    QTest::newRow("export, missing folder") << true << "missing" << "save_excel_failed C3 文件夹不存在" << true;
    QTest::newRow("export, fault before the rename") << true << "inject" << "save_excel_failed C3 磁盘已满" << true;
}

void TstExcelWriters::failuresKeepTheOldFile()
{
    QFETCH(bool, exportWorker);
    QFETCH(QString, fault);
    QFETCH(QString, message);
    QFETCH(bool, remembered);

    QTemporaryDir dir;
    const QString old = dir.filePath("清单.xlsx");
    {
        // An existing workbook whose bytes must survive every failure.
        wb::NewWorkbook book;
        book.add_worksheet("S").set_text(1, 1, "previous");
        book.save_as(old);
    }
    const QByteArray before = file_bytes(old);
    QString target = old;
    QStringList seen;  // what the injected fault met: the temporary file's name and whether it had content
    if (fault == "folder") {
        target = dir.filePath("folder.xlsx");
        QVERIFY(QDir().mkpath(target + "/inside"));
    } else if (fault == "missing") {
        target = dir.filePath("gone/清单.xlsx");
    } else {
        // The hook records the temporary file's name and whether it has bytes, then throws an
        // AppError with a full-disk text.
        wb::set_before_replace_hook([&seen](const QString &tmp) {
            seen << QFileInfo(tmp).fileName() << QString::number(QFileInfo(tmp).size() > 0);
            throw AppError(QStringLiteral("写入文件失败，磁盘已满"));
        });
    }
    // Taken before the run, so the comparison afterwards also catches a leftover temporary file.
    const QStringList filesBefore = files_in(dir.path());

    Log log;
    std::unique_ptr<Worker> worker;
    if (exportWorker)
        worker = std::make_unique<out_excel_Thread>(excel::ExportCopy{target, table_rows(), salelist::Layout::xs}, nullptr);
    else
        worker = std::make_unique<downLoadExcel>(target, nullptr);
    record(worker.get(), log);
    run_to_end(*worker);

    // Exactly one message or saved event is allowed: the failure message, with no saved
    // announcement.
    const QStringList messages = log.events.filter(QRegularExpression("^(message|saved)"));
    QCOMPARE(messages.size(), 1);
    // The code and kind are the first two words of the expected text; the rest must appear in the
    // detail.
    QVERIFY2(messages[0].startsWith("message " + message.section(' ', 0, 1) + " "), qPrintable(messages[0]));
    QVERIFY2(messages[0].contains(message.section(' ', 2)), qPrintable(messages[0]));
    QVERIFY(!log.events.contains("value 100"));
    if (fault == "inject") {
        QCOMPARE(seen.size(), 2);
        // The temporary name starts with .~xlsx-, and the file already held bytes ('1') when the
        // hook ran.
        QVERIFY2(seen[0].startsWith(".~xlsx-"), qPrintable(seen[0]));
        QCOMPARE(seen[1], QStringLiteral("1"));
    }

    // The old bytes are unchanged and the folder has no new entries, temporaries included.
    QCOMPARE(file_bytes(old), before);
    QCOMPARE(files_in(dir.path()), filesBefore);
    if (fault == "folder")
        QVERIFY(QFileInfo(target + "/inside").isDir());
    QCOMPARE(settings::read(settings::Key::LASTSAVEDIR),
             remembered ? QFileInfo(target).path() : QStringLiteral("/earlier"));
}

void TstExcelWriters::stopBeforeTheSaveWritesNothing()
{
    // What closing the window does to a running export: it ends at the next row, silently.
    QTemporaryDir dir;
    const QString path = dir.filePath("x.xlsx");
    out_excel_Thread worker({path, table_rows(), salelist::Layout::xs}, nullptr);
    Log log;
    record(&worker, log);
    // The stop is requested before start, so the worker reports only its maximum and writes no
    // file.
    worker.requestStop();
    run_to_end(worker);
    QCOMPARE(log.events, QStringList{"max 3"});
    QCOMPARE(files_in(dir.path()), QStringList());
}

void TstExcelWriters::proposedNames_data()
{
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<QString>("name");
    // Every field has two digits on the 24-hour clock, so 2009-12-31 00:00:00 gives
    // _09_12_31_00_00_00.
    QTest::newRow("morning, two digits each")
        << QDateTime(QDate(2024, 3, 5), QTime(9, 7, 1)) << "/home/u/清单导出数据_24_03_05_09_07_01";
    QTest::newRow("afternoon on the 24-hour clock")
        << QDateTime(QDate(2024, 11, 30), QTime(21, 45, 59)) << "/home/u/清单导出数据_24_11_30_21_45_59";
    QTest::newRow("year 2009, midnight")
        << QDateTime(QDate(2009, 12, 31), QTime(0, 0, 0)) << "/home/u/清单导出数据_09_12_31_00_00_00";
}

void TstExcelWriters::proposedNames()
{
    QFETCH(QDateTime, now);
    QTEST(excel::export_proposal("/home/u", now), "name");
    // The template proposal carries no time.
    QCOMPARE(excel::template_proposal("/home/u"), QStringLiteral("/home/u/标准清单模板"));
}

void TstExcelWriters::folderOfChosenName_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("folder");
    QTest::newRow("nested") << "/home/u/导出/a.xlsx" << "/home/u/导出";
    // At the root the folder stays '/' rather than becoming empty.
    QTest::newRow("root") << "/a.xlsx" << "/";
    // Blanks in the folder and file names are kept, not trimmed.
    QTest::newRow("blank kept") << "/home/u/a b/ x.xlsx " << "/home/u/a b";
}

void TstExcelWriters::folderOfChosenName()
{
    QFETCH(QString, chosen);
    QTEST(excel::folder_of(chosen), "folder");
}

void TstExcelWriters::savedName_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("saved");
    QTest::newRow("proposed template name") << "/home/u/标准清单模板" << "/home/u/标准清单模板.xlsx";
    QTest::newRow("proposed export name")
        << "/home/u/清单导出数据_24_03_05_09_07_01" << "/home/u/清单导出数据_24_03_05_09_07_01.xlsx";
    // A point only in a folder name does not count as an extension, so .xlsx is still added.
    QTest::newRow("point in a folder only") << "/home/u.v2/清单" << "/home/u.v2/清单.xlsx";
    QTest::newRow("name alone") << "清单" << "清单.xlsx";
    // Any existing extension is kept whatever its case; .xlsx is added only to a name that has
    // none.
    QTest::newRow("with the extension") << "/home/u/a.xlsx" << "/home/u/a.xlsx";
    QTest::newRow("extension in capitals") << "/home/u/a.XLSX" << "/home/u/a.XLSX";
    QTest::newRow("another extension is the user's choice") << "/home/u/a.xls" << "/home/u/a.xls";
}

void TstExcelWriters::savedName()
{
    QFETCH(QString, chosen);
    QTEST(excel::with_xlsx_extension(chosen), "saved");
}

QTEST_GUILESS_MAIN(TstExcelWriters)
#include "tst_excel_writers.moc"
