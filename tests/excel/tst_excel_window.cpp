// The template button and the list table's export entry on the main window: the proposed
// names, cancelled dialogs, the worker started under the window's protocol, the messages shown
// at the end, and closing the window while an export runs.

#include "core/helpers.h"
#include "core/messages.h"
#include "core/paths.h"
#include "core/settings.h"
#include "core/state.h"
#include "export/excel/save_paths.h"
#include "platform/workbook/new_workbook.h"
#include "salelist/gui/list_tab.h"
#include "salelist/gui/list_table.h"
#include "salelist/list_fixture.h"
#include "support/cut_naming.h"
#include "support/scripted.h"
#include "support/test_clock.h"
#include "workbook/readback.h"

#include <QDir>
#include <QMimeDatabase>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

using settings::Key;

namespace {

// Fixed moment for the clock; the proposed export name is this time as two-digit year, month, day,
// hour, minute and second, so 2024-03-05 21:07:01 gives 清单导出数据_24_03_05_21_07_01.
const QDateTime NOW(QDate(2024, 3, 5), QTime(21, 7, 1));

// Opens a fresh settings handle on each call so it sees what the window last synced; the
// "<absent>" marker stands for a missing key, so that a missing key and an empty value compare
// differently.
QString stored_save_dir()
{
    auto ini = open_config_ini();
    return ini->contains(settings::path(Key::LASTSAVEDIR)) ? settings::read_raw(*ini, Key::LASTSAVEDIR)
                                                           : QStringLiteral("<absent>");
}

// Inverse of stored_save_dir: the marker removes the key and any other text, the empty one
// included, is written. Syncing at once puts the value on disk before the window reads it.
void store_save_dir(const QString &value)
{
    auto ini = open_config_ini();
    if (value == QLatin1String("<absent>"))
        ini->remove(settings::path(Key::LASTSAVEDIR));
    else
        settings::write(*ini, Key::LASTSAVEDIR, value);
    settings::sync_or_throw(*ini);
}

// Hidden entries and folders are listed too, sorted by name, so a leftover temporary file makes a
// listing comparison fail.
QStringList files_in(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// n priced rows of distinct items.
ListRows many_rows(int n)
{
    // Quantities cycle through 1 to 50 (i % 50 + 1, so row 50 has 1 again) while names stay
    // distinct; 20000 rows keep an export busy long enough to close the window midway.
    ListRows rows;
    rows.reserve(n);
    for (int i = 0; i < n; ++i)
        rows << list_row(QStringLiteral("商品%1").arg(i), QStringLiteral("%1").arg(i % 50 + 1), QStringLiteral("9.99"));
    return rows;
}

} // namespace

class TstExcelWindow : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void proposalAndCancel_data();
    void proposalAndCancel();
    void templateCommand_data();
    void templateCommand();
    void templateRefusesAFolder();
    void savedWithTheExtension_data();
    void savedWithTheExtension();
    void exportThroughTheMenu();
    void exportFailureIsShown_data();
    void exportFailureIsShown();
    void closingWhileExporting();
    void cutSetIsFinishedFirst_data();
    void cutSetIsFinishedFirst();

private:
    // Fresh temporary folder per test; it serves as the window's cwd and as the place saves land.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ListFixture> m_f;
    // Records each message box the window asks for and answers it with what answer() queued.
    std::unique_ptr<ScriptedBoxes> m_boxes;
    // Records each file dialog request and returns the queued answer as the chosen path.
    std::unique_ptr<ScriptedDialogs> m_dialogs;
    // Holds NOW; the proposed export names checked below carry exactly that time.
    std::unique_ptr<TestClock> m_clock;
    // Records each path the window asks the desktop to open and answers as set_answer chose.
    std::unique_ptr<ScriptedOpener> m_opener;
};

// Order matters: the settings key is cleared and the module globals are reset before the fixture
// builds the window. The window therefore starts with no remembered folder, and cwd then points at
// the temporary folder, where proposals fall back.
void TstExcelWindow::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_boxes = std::make_unique<ScriptedBoxes>();
    m_dialogs = std::make_unique<ScriptedDialogs>();
    m_clock = std::make_unique<TestClock>(NOW);
    m_opener = std::make_unique<ScriptedOpener>();
    store_save_dir("<absent>");
    reset_module_state();
    m_f = std::make_unique<ListFixture>();
    m_f->w->cwd = m_dir->path();
}

// The fixture owning the window goes first and the temporary folder last, after everything that
// might still write into it.
void TstExcelWindow::cleanup()
{
    m_f.reset();
    m_dialogs.reset();
    m_boxes.reset();
    m_clock.reset();
    m_opener.reset();
    m_dir.reset();
}

void TstExcelWindow::proposalAndCancel_data()
{
    QTest::addColumn<bool>("isTemplate");
    QTest::addColumn<QString>("stored");  // LASTSAVEDIR: "<absent>", a text, or "<kept>" for an existing folder
    QTest::addColumn<QString>("answer");  // the dialog's cancelled answer
    QTest::addColumn<bool>("fromStored"); // the proposal starts in the stored folder, else in cwd
    // For each command, four stored states: only an existing folder becomes the start, while a
    // missing key, an empty value or a folder that no longer exists falls back to cwd.
    for (bool isTemplate : {true, false}) {
        const char *which = isTemplate ? "template" : "export";
        QTest::addRow("%s: no key", which) << isTemplate << "<absent>" << "" << false;
        QTest::addRow("%s: empty", which) << isTemplate << "" << "" << false;
        // An answer of blanks is treated as a cancel, just like the empty answer.
        QTest::addRow("%s: deleted folder", which) << isTemplate << "/no/such/folder" << "   " << false;
        QTest::addRow("%s: existing folder", which) << isTemplate << "<kept>" << "" << true;
    }
}

void TstExcelWindow::proposalAndCancel()
{
    QFETCH(bool, isTemplate);
    QFETCH(QString, stored);
    QFETCH(QString, answer);
    QFETCH(bool, fromStored);
    // The 'kept' folder is made in every row so the final listing is the same whatever the row.
    const QString kept = m_dir->filePath("kept");
    QVERIFY(QDir().mkpath(kept));
    store_save_dir(stored == "<kept>" ? kept : stored);
    const QString before = stored_save_dir();
    MainWin &w = *m_f->w;
    // Only the export needs rows in the table; the template command writes a fixed layout.
    if (!isTemplate)
        w.fill_qindantable(three_rows());
    const int tab = w.tabWidget->currentIndex();

    m_dialogs->answer(answer);
    isTemplate ? w.downLoadMoBan() : w.table_toexcel();

    QCOMPARE(m_dialogs->asked().size(), 1);
    const seams::FileDialogRequest &asked = m_dialogs->asked().first();
    const QString start = fromStored ? kept : m_dir->path();
    QCOMPARE(asked.kind, seams::FileDialogKind::Save);
    QCOMPARE(asked.parent, &w);
    QCOMPARE(asked.caption, isTemplate ? QStringLiteral("保存Excel清单模板文件") : QStringLiteral("保存Excel文件"));
    // The template's proposed name carries no time; the export's name carries the fixed clock
    // time.
    QCOMPARE(asked.dir, isTemplate ? start + "/标准清单模板" : start + "/清单导出数据_24_03_05_21_07_01");
    QCOMPARE(asked.filter, QStringLiteral("Excel Files(*.xlsx)"));

    // Cancelled: nothing changed, nothing started, nothing written.
    QCOMPARE(stored_save_dir(), before);
    QCOMPARE(w.tabWidget->currentIndex(), tab);
    QVERIFY(w.frm_pbar->isHidden());
    QVERIFY(!w._thread);
    QVERIFY(mod::mobanfile.isEmpty());
    QCOMPARE(m_boxes->count(), 0);
    // Only the folder made above remains: no workbook or temporary file was written.
    QCOMPARE(files_in(m_dir->path()), QStringList{"kept"});
}

void TstExcelWindow::templateCommand_data()
{
    using Answer = ScriptedOpener::Answer;
    // The opener's three answers: it opens the file, it refuses at once, or it holds the request
    // until fail_held makes it fail.
    QTest::addColumn<Answer>("answer");
    QTest::newRow("opened with its program") << Answer::Opens;
    QTest::newRow("no program to open it") << Answer::Fails;
    QTest::newRow("the opener fails later") << Answer::FailsLater;
}

void TstExcelWindow::templateCommand()
{
    QFETCH(ScriptedOpener::Answer, answer);
    m_opener->set_answer(answer);
    MainWin &w = *m_f->w;
    const QString folder = m_dir->filePath("模板 目录");
    QVERIFY(QDir().mkpath(folder));
    // The chosen name already ends in .xlsx, so the dialog's choice stands and the older file
    // there is replaced with no further question.
    const QString chosen = folder + "/标准清单模板.xlsx";
    QFile old(chosen);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("an older file of that name");
    old.close();

    m_dialogs->answer(chosen);
    w.downLoadMoBan();
    // Started: folder remembered, the list tab shown with the progress frame over it.
    QCOMPARE(stored_save_dir(), folder);
    QCOMPARE(mod::mobanfile, chosen);
    // Index 0 is the list tab; the bar runs from 1 to 100 because the template worker reports
    // percentages.
    QCOMPARE(w.tabWidget->currentIndex(), 0);
    QVERIFY(!w.frm_pbar->isHidden());
    QVERIFY(!w.pBar->isHidden());
    QCOMPARE(w.pBar->minimum(), 1);
    QCOMPARE(w.pBar->maximum(), 100);

    // Waits up to 30 s for the worker to end and _thread to clear, then for the opener to be asked
    // for exactly the chosen path.
    QTRY_VERIFY_WITH_TIMEOUT(!w._thread, 30000);
    QTRY_COMPARE(m_opener->asked(), QStringList{chosen});
    QVERIFY(w.frm_pbar->isHidden());
    QVERIFY(w.pBar->isHidden());
    // The active sheet's name and the single entry in the folder show that the template replaced
    // the older file's bytes.
    QCOMPARE(read_back(chosen).value("active").toString(), QStringLiteral("清单模板"));
    QCOMPARE(files_in(folder), QStringList{"标准清单模板.xlsx"});
    // With FailsLater no box has shown yet; fail_held makes the held request fail, and the same
    // notice as an immediate refusal must follow.
    if (answer == ScriptedOpener::Answer::FailsLater) {
        QCOMPARE(m_boxes->count(), 0);
        m_opener->fail_held();
    }
    if (answer == ScriptedOpener::Answer::Opens) {
        QCOMPARE(m_boxes->count(), 0);
    } else {
        QCOMPARE(m_boxes->count(), 1);
        QCOMPARE(m_boxes->last().text, QStringLiteral("<p>模板已保存到：</p><p>%1</p><p>但无法用关联的程序打开它。</p>")
                                           .arg(QDir::toNativeSeparators(chosen)));
        QCOMPARE(m_boxes->last().buttons, QStringList{"确定"});
        QCOMPARE(m_boxes->last().parent, &w);
    }
}

void TstExcelWindow::templateRefusesAFolder()
{
    MainWin &w = *m_f->w;
    store_save_dir("/earlier");
    const QString chosen = m_dir->filePath("标准清单模板.xlsx");
    // A folder with content stands at the chosen name. The save fails before any worker starts, so
    // the remembered folder, mobanfile and the tab stay as they were, and only the error box
    // shows.
    QVERIFY(QDir().mkpath(chosen + "/inside"));
    const int tab = w.tabWidget->currentIndex();

    m_dialogs->answer(chosen);
    w.downLoadMoBan();

    QCOMPARE(m_boxes->count(), 1);
    const AskedBox box = m_boxes->last();
    QCOMPARE(box.text, QStringLiteral("<p>保存文件失败！</p><p>请确认文件是否已开启！把模板文件关闭后再试。</p>"));
    // The box is widened through its style sheet: 300px here, 350px for the export's result boxes.
    QVERIFY(box.styleSheet.contains("min-width: 300px"));
    QCOMPARE(box.buttons, QStringList{"确定"});
    QCOMPARE(box.parent, &w);
    QCOMPARE(stored_save_dir(), QStringLiteral("/earlier"));
    QVERIFY(mod::mobanfile.isEmpty());
    QCOMPARE(w.tabWidget->currentIndex(), tab);
    QVERIFY(w.frm_pbar->isHidden());
    QVERIFY(!w._thread);
    QVERIFY(QFileInfo(chosen + "/inside").isDir());
}

void TstExcelWindow::savedWithTheExtension_data()
{
    QTest::addColumn<bool>("isTemplate");
    QTest::addColumn<QString>("answer"); // to the question about a file at the longer name; empty: none there
    for (bool isTemplate : {true, false}) {
        const char *which = isTemplate ? "template" : "export";
        QTest::addRow("%s: proposed name accepted", which) << isTemplate << "";
        QTest::addRow("%s: file at the longer name replaced", which) << isTemplate << "替换";
        QTest::addRow("%s: file at the longer name kept", which) << isTemplate << "取消";
    }
}

// The proposed names have no extension: the workbook is saved with ".xlsx", so that the open
// dialog lists it and the desktop knows its program; a file at that name is replaced only
// when the user says so.
void TstExcelWindow::savedWithTheExtension()
{
    QFETCH(bool, isTemplate);
    QFETCH(QString, answer);
    MainWin &w = *m_f->w;
    if (!isTemplate)
        w.fill_qindantable(three_rows());
    store_save_dir(m_dir->path());
    const QString proposed = isTemplate ? m_dir->filePath("标准清单模板") : m_dir->filePath("清单导出数据_24_03_05_21_07_01");
    const QString saved = proposed + ".xlsx";
    // In the replace and keep rows, an older file sits at the name with .xlsx added, and the box's
    // answer is queued before the command asks.
    if (!answer.isEmpty()) {
        QFile old(saved);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("an older file of that name");
        old.close();
        m_boxes->answer(answer);
    }
    // '/earlier' is what LASTSAVEDIR must still hold if the user keeps the older file, and what
    // success must replace with the test folder.
    store_save_dir("/earlier");

    // The dialog returns the proposed name without an extension; the window adds .xlsx and so
    // meets the older file.
    m_dialogs->answer(proposed);
    isTemplate ? w.downLoadMoBan() : w.table_toexcel();

    if (!answer.isEmpty()) {
        QVERIFY(m_boxes->count() >= 1);
        const AskedBox box = m_boxes->asked().first();
        QCOMPARE(box.text, QStringLiteral("<p>%1 已存在。</p><p>要替换它吗？</p>").arg(QDir::toNativeSeparators(saved)));
        QCOMPARE(box.buttons, (QStringList{"替换", "取消"}));
        // Cancel is the default button, so pressing Enter keeps the older file.
        QCOMPARE(box.defaultButton, QStringLiteral("取消"));
        QCOMPARE(box.parent, &w);
    }
    // Keeping the older file stops everything before a worker starts: the settings are unchanged,
    // the older bytes are intact, and the question was the only box.
    if (answer == "取消") {
        QVERIFY(!w._thread);
        QVERIFY(w.frm_pbar->isHidden());
        QVERIFY(mod::mobanfile.isEmpty());
        QCOMPARE(stored_save_dir(), QStringLiteral("/earlier"));
        QCOMPARE(file_bytes(saved), QByteArray("an older file of that name"));
        QCOMPARE(m_boxes->count(), 1);
        return;
    }
    QTRY_VERIFY_WITH_TIMEOUT(!w._thread, 30000);
    // Only the saved workbook remains: no file under the bare proposed name and no temporary file.
    QCOMPARE(files_in(m_dir->path()), QStringList{QFileInfo(saved).fileName()});
    QCOMPARE(stored_save_dir(), m_dir->path());
    QCOMPARE(read_back(saved).value("active").toString(), isTemplate ? QStringLiteral("清单模板") : QStringLiteral("导出数据"));
    // The MIME lookup confirms that the saved file is recognised as an xlsx workbook.
    QCOMPARE(QMimeDatabase().mimeTypeForFile(saved).name(),
             QStringLiteral("application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"));
    // The template is opened with the desktop afterwards; the export instead ends with a
    // completion box.
    if (isTemplate) {
        QCOMPARE(mod::mobanfile, saved);
        QTRY_COMPARE(m_opener->asked(), QStringList{saved});
    } else {
        QTRY_COMPARE(m_boxes->last().text, QStringLiteral("<p>清单表格导出完毕！</p>"));
    }
}

void TstExcelWindow::exportThroughTheMenu()
{
    MainWin &w = *m_f->w;
    // Drives the export through the table's context menu rather than calling table_toexcel; the
    // window is shown so the menu can open.
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // A standard-template list is shown; a later load that failed left another layout behind.
    w.list_tab().fill_qindantable(three_rows(), salelist::Layout::bz);
    // The xs button is checked while a bz list is shown; the sheet's 11 columns show that the
    // export follows the shown layout and drops the full-name column.
    w.radio_excel_xs->setChecked(true);

    const QString chosen = m_dir->filePath("清单导出数据.xlsx");
    m_dialogs->answer(chosen);
    with_menu(*m_f, [](QMenu *menu) { choose_entry(menu, QStringLiteral("表格内容导出为Excel文件")); });
    QCOMPARE(m_dialogs->asked().size(), 1);
    QVERIFY(!w.frm_pbar->isHidden());
    QCOMPARE(w.pBar->maximum(), 4);

    // The completion box arrives through the event loop, so it is awaited, and after it the
    // cleared _thread.
    QTRY_COMPARE_WITH_TIMEOUT(m_boxes->count(), 1, 30000);
    const AskedBox box = m_boxes->last();
    QCOMPARE(box.text, QStringLiteral("<p>清单表格导出完毕！</p>"));
    QVERIFY(box.styleSheet.contains("min-width: 350px"));
    QCOMPARE(box.parent, &w);
    QTRY_VERIFY(!w._thread);
    QVERIFY(w.frm_pbar->isHidden());
    QCOMPARE(stored_save_dir(), m_dir->path());

    // The rows as the table shows them, without the full-name column.
    const QJsonObject sht = sheet_of(read_back(chosen), 0);
    // Eleven columns and four rows: one title row plus the three data rows.
    QCOMPARE(sht.value("max_column").toInt(), 11);
    QCOMPARE(sht.value("max_row").toInt(), 4);
    for (int r = 0; r < 3; ++r)
        for (int c : {salelist::C_MC, salelist::C_BM, salelist::C_GGXH, salelist::C_DW}) {
            // With column 0 dropped, table column c lands in sheet column c (1-based) and table
            // row r in sheet row r+2, so column 1 of row 0 is A2.
            const QString ref = wb::column_letters(c) + QString::number(r + 2);
            QCOMPARE(cell_of(sht, ref).value("value").toString(), w.table_qindan->item(r, c)->text());
        }
    // J3 is table column C_BHSJE of row 1, compared as a number because the sheet stores that
    // column numerically.
    QCOMPARE(cell_of(sht, "J3").value("value").toDouble(), w.table_qindan->item(1, salelist::C_BHSJE)->text().toDouble());
}

void TstExcelWindow::exportFailureIsShown_data()
{
    QTest::addColumn<QString>("target");   // relative to the test folder
    QTest::addColumn<QString>("text");     // start of the box's text
    QTest::addColumn<bool>("remembered");  // LASTSAVEDIR names the chosen folder afterwards
    // A folder at the name gives the "close the file" text and leaves LASTSAVEDIR alone; a missing
    // folder fails in the save, after the chosen folder was already remembered.
    QTest::newRow("a folder in place of the file")
        << "folder.xlsx" << "<p>保存文件失败！</p><p>请确认文件是否已开启！把模板文件关闭后再试。</p>" << false;
    QTest::newRow("a missing folder") << "gone/x.xlsx" << "<p>保存文件失败！</p><p>保存Excel文件失败：" << true;
}

void TstExcelWindow::exportFailureIsShown()
{
    QFETCH(QString, target);
    QFETCH(QString, text);
    QFETCH(bool, remembered);
    MainWin &w = *m_f->w;
    // folder.xlsx exists in every row, so the final listing shows that neither failure leaves
    // anything else behind.
    QVERIFY(QDir().mkpath(m_dir->filePath("folder.xlsx")));
    store_save_dir("/earlier");
    w.fill_qindantable(three_rows());

    const QString chosen = m_dir->filePath(target);
    m_dialogs->answer(chosen);
    w.table_toexcel();
    QTRY_COMPARE_WITH_TIMEOUT(m_boxes->count(), 1, 30000);
    QVERIFY2(m_boxes->last().text.startsWith(text), qPrintable(m_boxes->texts()));
    QVERIFY(m_boxes->last().styleSheet.contains("min-width: 350px"));
    QTRY_VERIFY(!w._thread);
    QVERIFY(w.frm_pbar->isHidden());
    // For the missing folder, the remembered value is the gone folder under the test folder,
    // although that folder does not exist.
    QCOMPARE(stored_save_dir(), remembered ? QFileInfo(chosen).path() : QStringLiteral("/earlier"));
    QCOMPARE(files_in(m_dir->path()), QStringList{"folder.xlsx"});
}

void TstExcelWindow::closingWhileExporting()
{
    MainWin &w = *m_f->w;
    // 20000 rows keep the worker writing while the window is closed.
    w.fill_qindantable(many_rows(20000));
    const QString chosen = m_dir->filePath("big.xlsx");
    m_dialogs->answer(chosen);
    w.table_toexcel();
    QVERIFY(w._thread);
    // The QPointer turns null if the worker is deleted while the window closes.
    QPointer<Worker> worker = w._thread;

    // The window stops and awaits the writer; the process goes on.
    w.close();
    // close returns only once the worker has finished or been destroyed, and no box may follow
    // from it.
    QVERIFY(!worker || worker->isFinished());
    QCoreApplication::processEvents();
    QCOMPARE(m_boxes->count(), 0);
    // Destroying the window before listing the folder lets any file it still held be closed.
    m_f.reset();
    // No temporary file is left behind; a file under the name is a whole workbook.
    const QStringList files = files_in(m_dir->path());
    QVERIFY2(files.isEmpty() || files == QStringList{"big.xlsx"}, qPrintable(files.join(',')));
    // If the stop came after the save, the file must hold all 20000 rows plus the title row.
    if (!files.isEmpty())
        QCOMPARE(sheet_of(read_back(chosen), 0).value("max_row").toInt(), 20001);
}

// An invoice export into the folder was killed while it named its files, and its leftovers are
// an hour old: the template or the list's workbook saved there first finishes that set, so
// nothing of it is lost; when its files are gone (cleaned away by an older build, or by hand) a
// notice names the folder and the counts. The workbook is saved either way.
void TstExcelWindow::cutSetIsFinishedFirst_data()
{
    QTest::addColumn<bool>("isTemplate");
    QTest::addColumn<bool>("filesGone");
    for (bool isTemplate : {true, false}) {
        const char *which = isTemplate ? "template" : "export";
        QTest::addRow("%s: the cut set finished", which) << isTemplate << false;
        QTest::addRow("%s: files of the cut set gone, told", which) << isTemplate << true;
    }
}

void TstExcelWindow::cutSetIsFinishedFirst()
{
    QFETCH(bool, isTemplate);
    QFETCH(bool, filesGone);
    MainWin &w = *m_f->w;
    if (!isTemplate)
        w.fill_qindantable(three_rows());
    const QString folder = m_dir->filePath("发票 目录");
    QVERIFY(QDir().mkpath(folder));
    QVector<xml::InvoiceFile> files;
    // Six invoice files of 500 bytes, each filled with its own digit, so that every file's content
    // can be told apart after the set is finished.
    for (int k = 1; k <= 6; ++k)
        files.append({QStringLiteral("某某科技211225153045-%1.xml").arg(k), QByteArray(500, char('0' + k))});
    // After this kill, two files have their names and four are left as hidden temporaries matching
    // .*.xml.*.tmp, as the count below checks.
    QVERIFY(kill_while_naming(folder, files, 2));
    if (filesGone) {
        const QStringList temporaries = QDir(folder).entryList({".*.xml.*.tmp"}, QDir::Files | QDir::Hidden);
        QCOMPARE(temporaries.size(), 4);
        for (const QString &name : temporaries)
            QVERIFY(QFile::remove(QDir(folder).filePath(name)));
    }
    // 7200 s old, so the leftovers count as older than an hour.
    age_hidden_files(folder, 2 * 3600);

    const QString chosen = folder + (isTemplate ? "/标准清单模板.xlsx" : "/清单.xlsx");
    m_dialogs->answer(chosen);
    isTemplate ? w.downLoadMoBan() : w.table_toexcel();
    QTRY_VERIFY_WITH_TIMEOUT(!w._thread, 30000);

    // If the set was finished, all six invoices sit beside the workbook; if its files were gone,
    // only the two named before the kill do, so the folder holds 2 + 1 = 3 entries.
    const int kept = filesGone ? 2 : files.size();
    QStringList want{QFileInfo(chosen).fileName()};
    for (int k = 0; k < kept; ++k)
        want << files.at(k).name;
    want.sort();
    QCOMPARE(files_in(folder), want);
    for (int k = 0; k < kept; ++k)
        QCOMPARE(file_bytes(QDir(folder).filePath(files.at(k).name)), files.at(k).bytes);
    QVERIFY(QFileInfo(chosen).size() > 0);

    // Only boxes mentioning 中断 concern the cut set; the export's completion box is left out.
    const QList<AskedBox> told = [this] {
        QList<AskedBox> boxes;
        for (const AskedBox &box : m_boxes->asked())
            if (box.text.contains(QStringLiteral("中断")))
                boxes << box;
        return boxes;
    }();
    QCOMPARE(told.size(), filesGone ? 1 : 0);
    if (filesGone) {
        const AskedBox &box = told.first();
        QVERIFY2(box.text.contains(html(QDir::toNativeSeparators(folder))), qPrintable(box.text));
        // The notice gives the total of six invoices and the four of them that were lost.
        QVERIFY2(box.text.contains(QStringLiteral("共 6 张发票，其中 4 张")), qPrintable(box.text));
        QCOMPARE(box.buttons, QStringList{"确定"});
        QCOMPARE(box.parent, &w);
    }
}

QTEST_MAIN(TstExcelWindow)
#include "tst_excel_window.moc"
#include "support/module_state.h"
