// Opening a sales list through the real window: the file dialog (scripted), the inputs of the
// read, the rows landing priced in table_qindan, reloads, the column-mapping dialog, and what
// the user sees when the rate, the file, the preview or the read fails.

#include "catalogue/codes/lookup_lists.h"
#include "core/messages.h"
#include "core/paths.h"
#include "core/taxrate.h"
#include "list_fixture.h"
#include "reader_run.h"
#include "salelist/gui/delegates.h"
#include "salelist/gui/list_table.h"
#include "salelist/gui/zdy_win.h"
#include "support/scripted.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStatusBar>
#include <QtTest>

namespace {

const QString IMPORTING = QStringLiteral("正在导入清单文件： ");

QString ini_lastdir()
{
    return open_config_ini()->value(QStringLiteral("/SETUP/LASTDIR")).toString();
}

void check_layout(MainWin &w, const QString &layout)
{
    QRadioButton *button = layout == "bz"    ? w.radio_excel_bz
                           : layout == "zdy" ? w.radio_excel_zdy
                           : layout == "hz"  ? w.radio_excel_hz
                                             : w.radio_excel_xs;
    button->setChecked(true);
}

// OK or cancel in the column-mapping dialog, and what the dialog looked like.
struct ZdyAnswer
{
    bool ok = true;
    int runs = 0;
    bool ownWindow = false;
    Qt::WindowModality modality = Qt::NonModal;
    QWidget *parent = nullptr;
};

} // namespace

class TstLoading : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void openEachLayout_data();
    void openEachLayout();
    void cancelledDialogChangesNothing();
    void missingFile();
    void rateRefusedBeforeAnyRead_data();
    void rateRefusedBeforeAnyRead();
    void reloads();
    void failedReadEndsTheImport();
    void questionsThroughTheWindow_data();
    void questionsThroughTheWindow();
    void mappingDialogCancelled();
    void previewErrors_data();
    void previewErrors();
    void layoutTravelsWithTheRows();

private:
    // Opens `file` with the layout through the button and waits until the read has ended.
    void open(const QString &path, const QString &layout);
    void wait_for_end();

    ListFiles m_files;
    std::unique_ptr<ListFixture> f;
    std::unique_ptr<ScriptedBoxes> boxes;
    std::unique_ptr<ScriptedDialogs> dialogs;
    ZdyAnswer zdy;
};

void TstLoading::initTestCase()
{
    QString error;
    QVERIFY2(m_files.make(&error), qPrintable(error));
}

void TstLoading::init()
{
    QFile::remove(datafile(QStringLiteral("Kelvoconfig.ini")));
    boxes = std::make_unique<ScriptedBoxes>();
    dialogs = std::make_unique<ScriptedDialogs>();
    f = std::make_unique<ListFixture>();
    const CatalogueCopy c = worked_catalogue();
    reset_module_state();
    publish_catalogue(c.names, c.codes);
    f->w->txt_suilv->setText(QStringLiteral("0.13"));
    f->w->chkBox_same->setChecked(false);
    f->setTaxIncluded(true);
    zdy = ZdyAnswer();
    set_zdy_runner([this](zdyWin &d) {
        ++zdy.runs;
        zdy.ownWindow = d.isWindow();
        zdy.modality = d.windowModality();
        zdy.parent = d.parentWidget();
        if (zdy.ok)
            d.zdyOk();
        else
            d.quit();
    });
}

void TstLoading::cleanup()
{
    wait_for_end();
    f.reset();
    dialogs.reset();
    boxes.reset();
    set_zdy_runner({});
    reset_module_state();
}

void TstLoading::wait_for_end()
{
    if (f)
        QTRY_VERIFY_WITH_TIMEOUT(f->w->_thread.isNull(), 30000);
}

void TstLoading::open(const QString &path, const QString &layout)
{
    check_layout(*f->w, layout);
    dialogs->answer(path);
    QTest::mouseClick(f->w->cmd_open_qindan, Qt::LeftButton);
    wait_for_end();
}

// Each layout through the window: the rows land priced in the list table, with the inputs of
// the read recorded and the folder remembered.
void TstLoading::openEachLayout_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("layout");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("totals");
    QTest::newRow("bz xlsx") << "bz.xlsx" << "bz"
                             << QStringList{"| 钢管 |C1|DN20|米|3.0|12.5|37.50|0.13|11.061947|33.19|4.31",
                                            "|螺丝|C2||个|4|0.5|2.00|0.13|0.442478|1.77|0.23",
                                            "|钢管子||10kg|根|2.0|10.0|20.00|0.13|8.849558|17.70|2.30",
                                            "|螺丝|C2||个|6.0|0.5|3.00|0.13|0.442478|2.65|0.35"}
                             << "62.50|55.31|7.19";
    QTest::newRow("xs xls") << "xs.xls" << "xs"
                            << QStringList{"DN20钢管|钢管|C1|DN20|米|2.0|12.5|25.00|0.13|11.061947|22.12|2.88",
                                           "M6不锈钢螺丝|不锈钢螺丝|C3|M6|个|10.0|0.3|3.00|0.13|0.265487|2.65|0.35",
                                           "水泥砂石|砂石|C5|50kg|袋|5.0|20.0|100.00|0.13|17.699115|88.50|11.50",
                                           "DN20钢管|钢管|C1|另一规格|米|3.0|12.5|37.50|0.13|11.061947|33.19|4.31",
                                           "砂石水泥混合料|水泥|C4||吨|1.5|300.0|450.00|0.13|265.486726|398.23|51.77"}
                            << "615.50|544.69|70.81";
    QTest::newRow("hz xlsx") << "hz.xlsx" << "hz"
                             << QStringList{"M8螺母|||M8|个|100.0|0.2|20.00|0.13|0.176991|17.70|2.30",
                                            "尺寸：M6 螺丝|螺丝|C2|尺寸：M6 |个|50.0|0.1|5.00|0.13|0.088496|4.42|0.58",
                                            "纸A4纸||||包|2.0|25.0|50.00|0.13|22.123894|44.25|5.75"}
                             << "75.00|66.37|8.63";
    // zdy with the titles the dialog detects: no tax-name column, so the full name is searched.
    QTest::newRow("zdy xls") << "zdy.xls" << "zdy"
                             << QStringList{"DN20钢管|钢管|C1|DN20|米|2.0|12.5|25.00|0.13|11.061947|22.12|2.88",
                                            "DN20钢管|钢管|C1|Q235|米|1.0|12.5|12.50|0.13|11.061947|11.06|1.44",
                                            "M6不锈钢螺丝|不锈钢螺丝|C3|M6|个|3.0|0.3|0.90|0.13|0.265487|0.80|0.10",
                                            "||||个|1.0|5.0|5.00|0.13|4.424779|4.42|0.58"}
                             << "43.40|38.40|5.00";
}

void TstLoading::openEachLayout()
{
    QFETCH(QString, file);
    QFETCH(QString, layout);
    QFETCH(QStringList, rows);
    QFETCH(QString, totals);
    MainWin &w = *f->w;
    w.tabWidget->setCurrentIndex(2);
    const QString path = m_files.path(file);
    f->w->txt_suilv->setText(QStringLiteral(" 0.13 ")); // reaches the rows trimmed
    open(path, layout);

    QCOMPARE(dialogs->asked().size(), 1);
    const seams::FileDialogRequest &req = dialogs->asked().first();
    QCOMPARE(req.caption, QString("打开"));
    QCOMPARE(req.filter, QString("Excel Files(*.xls *.xlsx);;All Files (*)"));
    QCOMPARE(req.dir, w.cwd); // no LASTDIR and no 示例 folder: the working folder
    QCOMPARE(req.parent, &w);
    QVERIFY2(boxes->count() == 0, qPrintable(boxes->texts()));

    QCOMPARE(w.table_qindan->rowCount(), rows.size());
    for (int r = 0; r < rows.size(); ++r)
        QCOMPARE(f->rowText(r), rows.at(r));
    QCOMPARE(f->totals(), totals);
    QCOMPARE(w.qindan()->layout(), salelist::layout_from_code(layout));
    QCOMPARE(w.tabWidget->currentIndex(), 0);
    QCOMPARE(mod::opened_file, QDir::toNativeSeparators(path));
    QCOMPARE(mod::file_qindan, path);
    QCOMPARE(mod::type_qindan, layout);
    QCOMPARE(mod::G_sulv, QString("0.13"));
    QCOMPARE(w.windowTitle(), mod::myname + "    [" + mod::opened_file + "]");
    QCOMPARE(ini_lastdir(), QFileInfo(path).path());
    QCOMPARE(w.status_text(), IDLE_STATUS_TEXT);
    QVERIFY(w.frm_pbar->isHidden());
    QCOMPARE(w.pBar->maximum(), layout == "hz" ? 5 : 6);
    QVERIFY(qobject_cast<DoubleOnlyDelegate *>(w.table_qindan->itemDelegate()));
    if (layout == "zdy") {
        QCOMPARE(zdy.runs, 1);
        QVERIFY(zdy.ownWindow);
        QCOMPARE(zdy.modality, Qt::ApplicationModal);
        QCOMPARE(zdy.parent, &w);
        QCOMPARE(mod::str_row.size(), 5);
        QCOMPARE(mod::dict_col.value("titleRow"), 2);
    } else {
        QCOMPARE(zdy.runs, 0);
    }
}

void TstLoading::cancelledDialogChangesNothing()
{
    MainWin &w = *f->w;
    const QString title = w.windowTitle();
    open(QString(), "xs");
    QCOMPARE(dialogs->asked().size(), 1);
    QCOMPARE(boxes->count(), 0);
    QCOMPARE(w.windowTitle(), title);
    QVERIFY(mod::opened_file.isEmpty());
    QVERIFY(ini_lastdir().isEmpty());
    QVERIFY(w._thread.isNull());
    QVERIFY(w.frm_pbar->isHidden());
}

// A path that is no file: the 200 px box; LASTDIR already names its folder.
void TstLoading::missingFile()
{
    MainWin &w = *f->w;
    const QString path = m_files.path("gone/none.xlsx");
    open(path, "xs");
    QCOMPARE(boxes->count(), 1);
    QCOMPARE(boxes->last().text, QString("<p>文件不存在！ </p><p>所选择的清单文件不存在！请重新选择。"));
    QVERIFY(boxes->last().styleSheet.contains("min-width: 200px"));
    QCOMPARE(boxes->last().buttons, QStringList{"确定"});
    // Title and reload stay with the list shown: none yet.
    QVERIFY(mod::opened_file.isEmpty());
    QCOMPARE(w.windowTitle(), mod::myname);
    QCOMPARE(ini_lastdir(), QFileInfo(path).path());
    QVERIFY(mod::file_qindan != path);
    QVERIFY(w._thread.isNull());
}

// A rate that is no rate is refused with the settings' message before a file is asked for.
void TstLoading::rateRefusedBeforeAnyRead_data()
{
    QTest::addColumn<QString>("rate");
    QTest::newRow("empty") << "";
    QTest::newRow("lone point") << ".";
    QTest::newRow("no number") << "abc";
    QTest::newRow("one or more") << "1.5";
}

void TstLoading::rateRefusedBeforeAnyRead()
{
    QFETCH(QString, rate);
    MainWin &w = *f->w;
    w.txt_suilv->setText(rate);
    open(m_files.path("xs.xlsx"), "xs");
    QCOMPARE(dialogs->asked().size(), 0);
    QCOMPARE(boxes->count(), 1);
    QCOMPARE(boxes->last().text, taxrate::MESSAGE);
    QVERIFY(w._thread.isNull());
    QVERIFY(w.frm_pbar->isHidden());
    QVERIFY(!w.qindan()->has_list());
}

// F5 and the menu entry read the last workbook again, without a dialog, with the layout and the
// rate as they are now; before any workbook they do nothing.
void TstLoading::reloads()
{
    MainWin &w = *f->w;
    w.install_filters();
    w.table_qindan->setFocus();
    QTest::keyClick(w.table_qindan, Qt::Key_F5);
    QCOMPARE(dialogs->asked().size(), 0);
    QCOMPARE(boxes->count(), 0);
    QVERIFY(w._thread.isNull());

    const QString path = m_files.path("xs.xlsx");
    open(path, "xs");
    QCOMPARE(w.table_qindan->rowCount(), 5);
    const QString title = w.windowTitle();

    // The merge flag and the rate of now.
    w.txt_suilv->setText("0.03");
    w.chkBox_same->setChecked(true);
    QTest::keyClick(w.table_qindan, Qt::Key_F5);
    QVERIFY(mod::is_refreshtable == false);
    wait_for_end();
    QCOMPARE(dialogs->asked().size(), 1);
    QCOMPARE(w.table_qindan->rowCount(), 4);
    QCOMPARE(w.table_qindan->item(0, salelist::C_SL)->text(), QString("5.0"));
    QCOMPARE(w.table_qindan->item(0, salelist::C_SUILV)->text(), QString("0.03"));
    QCOMPARE(w.windowTitle(), title);

    // The table's menu entry: the same reload.
    w.txt_suilv->setText("0.13");
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    with_menu(*f, [](QMenu *menu) { choose_entry(menu, QStringLiteral("重新加载表格数据")); });
    wait_for_end();
    QCOMPARE(dialogs->asked().size(), 1);
    QCOMPARE(w.table_qindan->item(0, salelist::C_SUILV)->text(), QString("0.13"));

    // The workbook is gone: the missing-file box, the title unchanged.
    const QString moved = m_files.path("moved.xlsx");
    QVERIFY(QFile::copy(path, moved));
    open(moved, "xs");
    const QString movedTitle = w.windowTitle();
    QCOMPARE(movedTitle, mod::myname + "    [" + QDir::toNativeSeparators(moved) + "]");
    QVERIFY(QFile::remove(moved));
    w.refreshtable();
    QCOMPARE(boxes->count(), 1);
    QVERIFY(boxes->last().text.contains("文件不存在"));
    QCOMPARE(w.windowTitle(), movedTitle);
}

// A read that fails (mend: the progress frame hidden and the idle text back); the table keeps
// the list it showed.
void TstLoading::failedReadEndsTheImport()
{
    MainWin &w = *f->w;
    open(m_files.path("hz.xlsx"), "hz");
    QCOMPARE(w.table_qindan->rowCount(), 3);
    const QString shown = QDir::toNativeSeparators(m_files.path("hz.xlsx"));
    const QString shownTitle = mod::myname + "    [" + shown + "]";
    QCOMPARE(w.windowTitle(), shownTitle);
    const QString corrupt = QDir::toNativeSeparators(m_files.path("corrupt.xlsx"));
    open(m_files.path("corrupt.xlsx"), "xs");
    QCOMPARE(boxes->count(), 1);
    QVERIFY(boxes->last().text.startsWith("<p>打开清单文件时出错！</p><p>"));
    QVERIFY(boxes->last().text.contains("corrupt.xlsx"));
    QVERIFY(w.frm_pbar->isHidden());
    QCOMPARE(w.table_qindan->rowCount(), 3);
    QCOMPARE(w.qindan()->layout(), salelist::Layout::hz);
    // The workbook that could not be opened stays named in the status text; the title and a
    // reload belong to the list that the table still shows.
    QCOMPARE(w.status_text(), IMPORTING + corrupt);
    QCOMPARE(w.windowTitle(), shownTitle);
    QCOMPARE(mod::opened_file, shown);

    // No title row: the error box, the list kept, the idle text back.
    open(m_files.path("title_in_b1.xlsx"), "bz");
    QCOMPARE(boxes->last().text, message_text(MsgCode::row_title, QString()));
    QTRY_COMPARE(w.status_text(), IDLE_STATUS_TEXT);
    QCOMPARE(w.table_qindan->rowCount(), 3);
    QCOMPARE(w.windowTitle(), shownTitle);

    // F5 reloads the list shown, not the workbook that failed.
    w.install_filters();
    check_layout(w, "hz");
    QTest::keyClick(w.table_qindan, Qt::Key_F5);
    wait_for_end();
    QCOMPARE(mod::file_qindan, m_files.path("hz.xlsx"));
    QCOMPARE(w.table_qindan->rowCount(), 3);
    QCOMPARE(w.status_text(), IDLE_STATUS_TEXT);
}

void TstLoading::questionsThroughTheWindow_data()
{
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<int>("rows"); // -1: the table keeps the three rows it had
    QTest::newRow("跳过继续 to all") << QStringList{"跳过继续", "跳过继续", "跳过继续", "跳过继续"} << 2;
    QTest::newRow("中止 at the second") << QStringList{"跳过继续", "中止"} << -1;
}

void TstLoading::questionsThroughTheWindow()
{
    QFETCH(QStringList, answers);
    QFETCH(int, rows);
    MainWin &w = *f->w;
    open(m_files.path("hz.xlsx"), "hz");
    for (const QString &a : answers)
        boxes->answer(a);
    open(m_files.path("bad_rows.xlsx"), "xs");
    QCOMPARE(boxes->count(), answers.size());
    QVERIFY(boxes->asked().first().text.contains("发现第 3 行数据中【单价】"));
    QCOMPARE(w.table_qindan->rowCount(), rows < 0 ? 3 : rows);
    QCOMPARE(w.status_text(), IDLE_STATUS_TEXT);
    QVERIFY(w.frm_pbar->isHidden());
}

// Closing the mapping dialog without OK: no reader, the status text as the opener set it, the
// title that of the list shown, the delegate of the price mode installed all the same.
void TstLoading::mappingDialogCancelled()
{
    MainWin &w = *f->w;
    zdy.ok = false;
    f->setTaxIncluded(false);
    const QString path = m_files.path("zdy.xlsx");
    open(path, "zdy");
    QCOMPARE(zdy.runs, 1);
    QVERIFY(w._thread.isNull());
    QCOMPARE(mod::dict_col.value("titleRow", -1), 0);
    QCOMPARE(w.status_text(), IMPORTING + QDir::toNativeSeparators(path));
    // Title and reload stay with the list shown: none yet.
    QCOMPARE(w.windowTitle(), mod::myname);
    QVERIFY(mod::opened_file.isEmpty());
    QVERIFY(w.frm_pbar->isHidden());
    QVERIFY(qobject_cast<DoubleOnlyDelegate_Bhs *>(w.table_qindan->itemDelegate()));
}

// The preview fails (no title row, a damaged file whose name needs escaping): the 300 px box,
// the title back to the application's, "准备就绪", no reader.
void TstLoading::previewErrors_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shown");
    QTest::newRow("no title row") << "no_titles.xlsx" << "no_titles.xlsx" << "数量";
    QTest::newRow("damaged, name escaped") << "corrupt.xlsx" << "a<b>&.xlsx" << "a&lt;b&gt;&amp;.xlsx";
}

void TstLoading::previewErrors()
{
    QFETCH(QString, source);
    QFETCH(QString, name);
    QFETCH(QString, shown);
    MainWin &w = *f->w;
    const QString path = m_files.path(name);
    if (source != name) {
        QFile::remove(path);
        QVERIFY(QFile::copy(m_files.path(source), path));
    }
    open(path, "zdy");
    QCOMPARE(zdy.runs, 0);
    QCOMPARE(boxes->count(), 1);
    const AskedBox box = boxes->last();
    QVERIFY2(box.text.startsWith("<p>清单文件预览时出错！！ </p><p>"), qPrintable(box.text));
    QVERIFY2(box.text.contains(shown), qPrintable(box.text));
    QVERIFY(!box.text.contains(name) || name == shown);
    QVERIFY(box.styleSheet.contains("min-width: 300px"));
    QCOMPARE(box.pixmapSize, QSize(50, 50));
    QCOMPARE(w.windowTitle(), mod::myname);
    QCOMPARE(w.status_text(), QString("准备就绪"));
    QVERIFY(w._thread.isNull());
}

// The rows of a read fill with the layout that read was started with; a load cancelled later
// leaves the shown list's layout alone.
void TstLoading::layoutTravelsWithTheRows()
{
    MainWin &w = *f->w;
    open(m_files.path("bz.xlsx"), "bz");
    QCOMPARE(w.qindan()->layout(), salelist::Layout::bz);
    zdy.ok = false;
    open(m_files.path("zdy.xlsx"), "zdy");
    QCOMPARE(mod::type_qindan, QString("zdy"));
    QCOMPARE(w.qindan()->layout(), salelist::Layout::bz);

    // A reader of hz whose rows arrive while the buttons say bz.
    salelist::ReadJob job{m_files.path("hz.xlsx"), salelist::Layout::hz, "0.13", {}};
    w.radio_excel_bz->setChecked(true);
    QVERIFY(w.start_worker(new salelist::Thread(&w, false, worked_catalogue(), job)));
    wait_for_end();
    QCOMPARE(w.table_qindan->rowCount(), 3);
    QCOMPARE(w.qindan()->layout(), salelist::Layout::hz);
}

QTEST_MAIN(TstLoading)
#include "tst_loading.moc"
#include "support/module_state.h"
