// The export road through the real main window, with scripted boxes and dialogs: one test per
// outcome, asserting what was asked, what the buyer table holds, which files were written and
// what the settings file keeps. The edition is the one this build has.

#include "../buyers/buyer_fixture.h"
#include "core/helpers.h"
#include "core/paths.h"
#include "core/settings.h"
#include "core/state.h"
#include "export/xml/export_road.h"
#include "export/xml/gui/writexml.h"
#include "salelist/gui/list_tab.h"
#include "export/xml/invoice_files.h"
#include "invoice_fixture.h"
#include "mainwindow/gui/mainwin.h"
#include "mainwindow/gui/settings_form.h"
#include "salelist/list_fixture.h"
#include "support/cut_naming.h"
#include "support/scripted.h"
#include "support/test_clock.h"

#include <QAbstractButton>
#include <QSemaphore>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

using namespace xml;

using Setup = std::function<void(MainWin &)>;
// Lets a std::function be a QTest data column, as the setup column of
// listRefusedBeforeAnythingIsSaved uses it.
Q_DECLARE_METATYPE(Setup)

namespace {

// Tests branch on this where the electronic and paper layouts differ in texts, box styles or
// checks.
const bool ELECTRONIC = mod::TYPE_FAPIAO == QLatin1String("DZ");
const Layout LAYOUT = ELECTRONIC ? Layout::Electronic : Layout::Paper;
// The clock is set to this in init. It appears in file names as 211225153045 and is passed to the
// pure builders in completeRun.
const QDateTime STAMP(QDate(2021, 12, 25), QTime(15, 30, 45));
const QString BUYER = QStringLiteral("某某科技有限公司");

// Two rows of 6 x 100.00 with tax: two invoices of 900.00 and 300.00 under the 1000 limit.
ListRows two_rows()
{
    // The list is twelve units of 100.00, 1200.00 in all. Nine units make 900.00, which fits under
    // the 999.00 per-invoice limit while ten would not, so the second invoice takes the remaining
    // three units, 300.00.
    return {list_row(QStringLiteral("钢笔"), QStringLiteral("6"), QStringLiteral("100")),
            list_row(QStringLiteral("墨水"), QStringLiteral("6"), QStringLiteral("100"))};
}

// The texts of the window's fields in every run: those of the golden files with a plain buyer
// name (seller, issuer, payee, reviewer, a two-line remark, an empty seller bank).
InvoiceFields road_fields()
{
    InvoiceFields f = fx::golden_fields();
    f.gmf_name = BUYER;
    return f;
}

// A worker that runs until it is released: a list that is still loading.
class HeldWorker : public ReaderWorker
{
public:
    // run blocks on this until the test releases one permit, so the worker stays running for as
    // long as the test needs.
    QSemaphore release;

protected:
    void run() override { release.acquire(); }
};

} // namespace

class TstXmlRoad : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void noListShown();
    void rowsWithoutCodeOrSpecification();
    void buyerCheckOfTheEdition();
    void outputFolder_data();
    void outputFolder();
    void cancelledConfirmation();
    void completeRun();
    void folderThatCannotBeOpened_data();
    void folderThatCannotBeOpened();
    void secondRunInTheSameSecondKeepsTheFirstFiles();
    void cutSetWithFilesGoneIsTold();
    void databaseWithoutKhxx();
    void listRefusedBeforeAnythingIsSaved_data();
    void listRefusedBeforeAnythingIsSaved();
    void writeFailure();
    void noExportWhileAListLoads();
    void rowsArrivingDuringTheExportWaitForItsEnd();
    void outputFolderButton();

private:
    // Fills the list, the buyer and seller fields and the output folder.
    void prepare(const ListRows &rows = two_rows());
    // Hidden files are included so dot-named temporaries left in the folder would show up. The
    // listing is sorted by name.
    QStringList outputFiles() const { return QDir(out->path()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }
    QString iniValue(settings::Key key) const
    {
        QSettings ini(datafile(QStringLiteral("Kelvoconfig.ini")), QSettings::IniFormat);
        // The file is read fresh on each call. The key path loses its leading character before the
        // contains check. "<absent>" tells a missing key apart from an empty value.
        return ini.contains(settings::path(key).mid(1)) ? settings::read_raw(ini, key) : QStringLiteral("<absent>");
    }
    QString buyersSaved() const
    {
        QStringList out;
        for (const QStringList &r : fixture::khxx_rows())
            out << r.mid(1, 5).join(QLatin1Char('|'));
        return out.join(QLatin1Char(';'));
    }
    // The shared box: title, style sheet at `width`, picture at 50 x 50, action-role buttons,
    // the window as parent, the drawer flag.
    void verifyStyled(const AskedBox &box, int width, const QStringList &buttons,
                      const QString &defaultButton = QString());

    // Every member is rebuilt in init and released in cleanup, so each test starts with no asked
    // boxes, no files and a fresh window.
    std::unique_ptr<ScriptedBoxes> boxes;
    std::unique_ptr<ScriptedDialogs> dialogs;
    std::unique_ptr<TestClock> clock;
    std::unique_ptr<QTemporaryDir> out;
    std::unique_ptr<MainWin> w;
    std::unique_ptr<ScriptedOpener> opener;
};

void TstXmlRoad::init()
{
    QFile::remove(datafile(QStringLiteral("Kelvoconfig.ini")));
    fixture::remove_db();
    fixture::sql({fixture::create_khxx()});
    out = std::make_unique<QTemporaryDir>();
    boxes = std::make_unique<ScriptedBoxes>();
    dialogs = std::make_unique<ScriptedDialogs>();
    opener = std::make_unique<ScriptedOpener>();
    clock = std::make_unique<TestClock>(STAMP);
    w = std::make_unique<MainWin>();
    mod::window = w.get();
    // Clearing after the window is built means boxes asked during construction are not counted by
    // the tests.
    boxes->clear();
}

void TstXmlRoad::cleanup()
{
    // Teardown runs in the reverse order of init, with the window first.
    w.reset();
    mod::window = nullptr;
    clock.reset();
    opener.reset();
    dialogs.reset();
    boxes.reset();
    out.reset();
}

void TstXmlRoad::prepare(const ListRows &rows)
{
    // Fills the table in the bz layout and copies the road fields into eleven line edits and the
    // remark. It also sets bbh on the settings form and points the output field at the temporary
    // folder.
    w->radio_djlx_hs->setChecked(true);
    w->list_tab().fill_qindantable(rows, salelist::Layout::bz);
    const InvoiceFields f = road_fields();
    const QList<QPair<QLineEdit *, QString>> fields{
        {w->txt_gmf_name, f.gmf_name}, {w->txt_gmf_suihao, f.gmf_suihao},   {w->txt_gmf_dizi, f.gmf_dizi},
        {w->txt_gmf_zhanghao, f.gmf_zhanghao}, {w->txt_xsf_name, f.xsf_name}, {w->txt_xsf_suihao, f.xsf_suihao},
        {w->txt_xsf_dizi, f.xsf_dizi}, {w->txt_xsf_zhanghao, f.xsf_zhanghao}, {w->txt_kpr, f.kpr},
        {w->txt_skr, f.skr},           {w->txt_fhr, f.fhr}};
    for (const auto &field : fields)
        field.first->setText(field.second);
    w->txt_beizu->setPlainText(f.beizu);
    w->settings_form()->bbh = f.bbh;
    w->txt_input_xml->setText(out->path());
    // Index 0 is the limit that threshold_cents(0) gives in completeRun, which the texts show as
    // 999.00 per invoice.
    w->cmb_xiane->setCurrentIndex(0);
}

void TstXmlRoad::verifyStyled(const AskedBox &box, int width, const QStringList &buttons,
                              const QString &defaultButton)
{
    QCOMPARE(box.title, QStringLiteral("提示"));
    // Only the min-width part of the style sheet is checked, because the width differs from box to
    // box.
    QVERIFY2(box.styleSheet.contains(QStringLiteral("min-width: %1px").arg(width)), qPrintable(box.styleSheet));
    QCOMPARE(box.pixmapSize, QSize(50, 50));
    QCOMPARE(box.buttons, buttons);
    // Every button must carry the action role; an empty role list passes this loop.
    for (QMessageBox::ButtonRole role : box.roles)
        QCOMPARE(role, QMessageBox::ActionRole);
    QCOMPARE(box.defaultButton, defaultButton);
    QCOMPARE(box.parent, static_cast<QWidget *>(w.get()));
    QVERIFY(box.flags.testFlag(Qt::Drawer));
}

// With no rows in the table, the export stops at the first box, before any buyer is saved or any
// file is written.
void TstXmlRoad::noListShown()
{
    w->txt_gmf_name->setText(BUYER);
    w->txt_input_xml->setText(out->path());
    w->output_xml();
    QCOMPARE(boxes->count(), 1);
    QCOMPARE(boxes->last().text, NO_LIST_HTML);
    verifyStyled(boxes->last(), 200, {"确定"});
    QCOMPARE(buyersSaved(), QString());
    QCOMPARE(outputFiles(), QStringList());
}

void TstXmlRoad::rowsWithoutCodeOrSpecification()
{
    // Blank means empty or white space, including the ideographic space U+3000. Rows 0, 1 and 2
    // lack a code, giving 3. Rows 2 and 5 lack a specification, giving 2. Row 2 counts in both.
    ListRows rows = two_rows() + two_rows() + two_rows();
    rows[0][F_BM] = QString();
    rows[1][F_BM] = QStringLiteral("  ");
    rows[2][F_BM] = QString();
    rows[2][F_GGXH] = QString();
    rows[5][F_GGXH] = QStringLiteral("\u3000");
    prepare(rows);
    w->output_xml();
    QCOMPARE(boxes->count(), 1);
    QCOMPARE(boxes->last().text,
             QStringLiteral("<p>表格内有 3 行未赋码。2 行未填写规格型号。</p><p>请修改后再执行导出。</p>"));
    verifyStyled(boxes->last(), 400, {"确定"});
    QCOMPARE(buyersSaved(), QString());
}

void TstXmlRoad::buyerCheckOfTheEdition()
{
    prepare();
    w->txt_gmf_suihao->setText(QStringLiteral("   "));
    // The electronic layout refuses a blank buyer tax number outright; the paper layout asks
    // whether to go on.
    if (ELECTRONIC) {
        w->output_xml();
        QCOMPARE(boxes->count(), 1);
        QCOMPARE(boxes->last().text, buyer_missing_html(Layout::Electronic));
        verifyStyled(boxes->last(), 400, {"确定"});
        QCOMPARE(buyersSaved(), QString());
        return;
    }
    // Paper: the question; 中止导出 saves nothing.
    boxes->answer(QStringLiteral("中止导出"));
    w->output_xml();
    QCOMPARE(boxes->count(), 1);
    QCOMPARE(boxes->last().text, buyer_missing_html(Layout::Paper));
    verifyStyled(boxes->last(), 400, {"继续导出", "中止导出"}, QStringLiteral("中止导出"));
    QCOMPARE(buyersSaved(), QString());
    // 继续导出 saves the buyer with an empty tax number and goes on to the confirmation.
    boxes->clear();
    boxes->answer(QStringLiteral("继续导出"));
    // The second answer cancels at the confirmation, so no file is written, but the buyer has
    // already been saved.
    boxes->answer(QStringLiteral("取消"));
    w->output_xml();
    QCOMPARE(boxes->count(), 2);
    QVERIFY(boxes->last().text.contains(QStringLiteral("将分成 2 张发票开具")));
    // The stored buyer has the acronym in upper case, the empty tax number, and the address and
    // bank from the golden fields.
    QCOMPARE(buyersSaved(), BUYER + QStringLiteral("|") + get_acronym(BUYER).toUpper()
                                + QStringLiteral("||上海市 021-12345678|工商银行 6222000011112222"));
}

void TstXmlRoad::outputFolder_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    // An unset folder and a missing one get different texts and box widths; a folder of blanks
    // counts as missing.
    QTest::newRow("not set") << "" << NO_FOLDER_HTML << 250;
    QTest::newRow("blanks only") << "   " << FOLDER_MISSING_HTML << 350;
    QTest::newRow("does not exist") << "/nonexistent/发票" << FOLDER_MISSING_HTML << 350;
}

void TstXmlRoad::outputFolder()
{
    QFETCH(QString, folder);
    QFETCH(QString, text);
    QFETCH(int, width);
    prepare();
    w->txt_input_xml->setText(folder);
    w->output_xml();
    QCOMPARE(boxes->count(), 1);
    QCOMPARE(boxes->last().text, text);
    verifyStyled(boxes->last(), width, {"确定"});
    // The buyer save came before the folder check and stays.
    QCOMPARE(fixture::khxx_rows().size(), 1);
    // The folder is not written to the settings file when the export stops at the folder check.
    QCOMPARE(iniValue(settings::Key::XLMDIR), QStringLiteral("<absent>"));
}

void TstXmlRoad::cancelledConfirmation()
{
    prepare();
    // The rate appears as typed in the confirmation text.
    w->txt_suilv->setText(QStringLiteral("0.13"));
    boxes->answer(QStringLiteral("取消"));
    w->output_xml();
    QCOMPARE(boxes->count(), 1);
    const QString type = ELECTRONIC ? QStringLiteral("电子发票") : QStringLiteral("纸质发票");
    // The totals come from two_rows: 1200.00 in all, split into 900.00 and 300.00.
    QCOMPARE(boxes->last().text,
             QStringLiteral("<p>当前设置税率为： 0.13 ;    发票类型为： ") + type + QStringLiteral("   </p><p>")
                 + QString(56, QLatin1Char('-'))
                 + QStringLiteral("</p><p>所选择的清单文件金额总计为：1200.00元；</p><p>将分成 2 张发票开具，对应的金额分别为："
                                  "</p><p>900.00 元；    300.00 元；    </p>"));
    verifyStyled(boxes->last(), 450, {"继续导出", "取消"}, QStringLiteral("取消"));
    QCOMPARE(outputFiles(), QStringList());
    QCOMPARE(fixture::khxx_rows().size(), 1);
    QCOMPARE(iniValue(settings::Key::XLMDIR), QStringLiteral("<absent>"));
}

void TstXmlRoad::completeRun()
{
    prepare();
    // The trailing blanks are dropped for writing and opening, yet the settings file keeps the
    // folder exactly as typed.
    const QString typed = out->path() + QStringLiteral("  ");
    w->txt_input_xml->setText(typed);
    w->chkBox_same->setChecked(false);
    boxes->answer(QStringLiteral("继续导出"));
    boxes->answer(QStringLiteral("打开文件夹"));
    w->output_xml();

    QCOMPARE(boxes->count(), 2);
    const AskedBox question = boxes->last();
    QCOMPARE(question.text, QStringLiteral("XML文件导出完成！ \n导出文件在： ") + out->path()
                                + QStringLiteral("\n打开导出文件夹吗？"));
    // The done question is plain text, so the folder path is not read as HTML.
    QCOMPARE(question.textFormat, Qt::PlainText);
    verifyStyled(question, 250, {"打开文件夹", "退出"}, QStringLiteral("退出"));
    QCOMPARE(question.escapeButton, QString());

    // Two invoices in the trimmed folder; each holds what the pure builders make of the table.
    QCOMPARE(outputFiles(), QStringList({BUYER.left(4) + "211225153045-1.xml", BUYER.left(4) + "211225153045-2.xml"}));
    TableCells cells;
    for (int r = 0; r < w->table_qindan->rowCount(); ++r) {
        salelist::RowCells c;
        for (int k = 0; k < salelist::COLUMNS; ++k)
            c[size_t(k)] = w->table_qindan->item(r, k)->text();
        cells << c;
    }
    const InvoiceFields f = road_fields();
    const QVector<RowNumbers> numbers = read_numbers(cells);
    const QVector<InvoiceFile> expected =
        prepare_files(cells, numbers, split(cells, numbers, threshold_cents(0)), f, LAYOUT, [] { return STAMP; });
    for (const InvoiceFile &file : expected) {
        QFile written(out->filePath(file.name));
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), file.bytes);
    }

    QCOMPARE(iniValue(settings::Key::XLMDIR), typed);
    // Here chkBox_same is unchecked and the value is "0";
    // secondRunInTheSameSecondKeepsTheFirstFiles checks "1" with it checked.
    QCOMPARE(iniValue(settings::Key::ISHEBIN), QStringLiteral("0"));
    // The opener gets the trimmed folder as an absolute path.
    QCOMPARE(opener->asked(), QStringList{QDir(out->path()).absolutePath()});
    QCOMPARE(buyersSaved(), BUYER + QStringLiteral("|") + get_acronym(BUYER).toUpper()
                                + QStringLiteral("|91310000123456789X|上海市 021-12345678|工商银行 6222000011112222"));
    // Once the export has ended, list fills are no longer held.
    QVERIFY(!w->list_tab().list_fill_held());
}

// 打开文件夹 on a desktop that cannot open the folder: at once or once its opener has exited
// with an error, a notice names the folder as it was typed.
void TstXmlRoad::folderThatCannotBeOpened_data()
{
    QTest::addColumn<ScriptedOpener::Answer>("answer");
    QTest::newRow("refused at once") << ScriptedOpener::Answer::Fails;
    QTest::newRow("refused later") << ScriptedOpener::Answer::FailsLater;
}

void TstXmlRoad::folderThatCannotBeOpened()
{
    QFETCH(ScriptedOpener::Answer, answer);
    opener->set_answer(answer);
    prepare();
    // With "/./" the opener gets a path that QDir treats as the same folder, while the notice
    // shows the text as typed, HTML-escaped and with native separators.
    const QString typed = out->path() + QStringLiteral("/./");
    w->txt_input_xml->setText(typed);
    boxes->answer(QStringLiteral("继续导出"));
    boxes->answer(QStringLiteral("打开文件夹"));
    w->output_xml();
    QCOMPARE(opener->asked().size(), 1);
    QCOMPARE(QDir(opener->asked().first()), QDir(out->path()));
    // With FailsLater the notice only comes once the held opener fails, so there are two boxes
    // until fail_held.
    if (answer == ScriptedOpener::Answer::FailsLater) {
        QCOMPARE(boxes->count(), 2);
        opener->fail_held();
    }
    QCOMPARE(boxes->count(), 3);
    QCOMPARE(boxes->last().text,
             QStringLiteral("<p>无法打开导出文件夹：%1</p>").arg(html(QDir::toNativeSeparators(typed))));
    verifyStyled(boxes->last(), 300, {"确定"});
    QCOMPARE(outputFiles().size(), 2); // the files stay written
}

void TstXmlRoad::secondRunInTheSameSecondKeepsTheFirstFiles()
{
    prepare();
    // Both runs fall in the same clock second, so their names collide. The second run must leave
    // the first files untouched and add "(2)" names, giving four files.
    w->chkBox_same->setChecked(true);
    boxes->answer(QStringLiteral("继续导出"));
    boxes->answer(QStringLiteral("退出"));
    w->output_xml();
    QFile first(out->filePath(BUYER.left(4) + "211225153045-1.xml"));
    QVERIFY(first.open(QIODevice::ReadOnly));
    const QByteArray before = first.readAll();
    first.close();

    w->txt_skr->setText(QStringLiteral("收款人乙")); // the second run writes other bytes
    boxes->answer(QStringLiteral("继续导出"));
    boxes->answer(QStringLiteral("退出"));
    w->output_xml();
    QCOMPARE(outputFiles().size(), 4);
    QVERIFY(first.open(QIODevice::ReadOnly));
    QCOMPARE(first.readAll(), before);
    QVERIFY(outputFiles().contains(BUYER.left(4) + "211225153045-1(2).xml"));
    QCOMPARE(iniValue(settings::Key::ISHEBIN), QStringLiteral("1"));
    QCOMPARE(opener->asked(), QStringList()); // 退出 opens nothing
    QCOMPARE(fixture::khxx_rows().size(), 1); // the stored buyer is updated, not added again
}

// An earlier export into the folder was killed while it named its files, and the files it had
// not named yet are gone: the export tells so (the folder, the invoices of that set, how many are
// gone) before it writes its own set, and that set's journal goes after the notice.
void TstXmlRoad::cutSetWithFilesGoneIsTold()
{
    prepare();
    QVector<InvoiceFile> earlier;
    for (int k = 1; k <= 4; ++k)
        earlier.append({QStringLiteral("某某211225150000-%1.xml").arg(k), QByteArray(100, 'x')});
    // Four earlier files are prepared with a kill after one is named. The three dot-named
    // temporaries left behind are then deleted, so three of the four are gone.
    QVERIFY(kill_while_naming(out->path(), earlier, 1));
    const QStringList temporaries = QDir(out->path()).entryList({".*.xml.*.tmp"}, QDir::Files | QDir::Hidden);
    QCOMPARE(temporaries.size(), 3);
    for (const QString &name : temporaries)
        QVERIFY(QFile::remove(out->filePath(name)));
    boxes->answer(QStringLiteral("继续导出"));
    boxes->answer(QStringLiteral("确定"));
    boxes->answer(QStringLiteral("退出"));
    // The answers go to three boxes in turn: continue, the notice about the cut set, and quit at
    // the done question.
    w->output_xml();

    QCOMPARE(boxes->count(), 3);
    const AskedBox told = boxes->asked().at(1);
    QCOMPARE(told.text, QStringLiteral("<p>文件夹 %1 中有一次被中断的发票导出：这一组共 4 张发票，其中 3 "
                                       "张的发票文件已经不在了，无法恢复。</p><p>请核对这个文件夹中的发票文件，"
                                       "补导缺少的发票。</p>")
                            .arg(QDir::toNativeSeparators(out->path())));
    verifyStyled(told, 400, {"确定"});
    // The earlier file that was named stays next to the two new ones. The list is sorted to match
    // the name-sorted listing.
    QStringList want{"某某211225150000-1.xml", BUYER.left(4) + "211225153045-1.xml", BUYER.left(4) + "211225153045-2.xml"};
    want.sort();
    QCOMPARE(outputFiles(), want);
}

void TstXmlRoad::databaseWithoutKhxx()
{
    // This database has an SPXX table but no KHXX, so saving the buyer fails and SQLite's message
    // is shown. No file is written and no folder is saved.
    fixture::remove_db();
    fixture::sql({fixture::create_spxx()});
    prepare();
    w->output_xml();
    QCOMPARE(boxes->count(), 1);
    QCOMPARE(boxes->last().text, QStringLiteral("<p> 保存购买方信息时出错！</p><p>no such table: KHXX</p>"));
    verifyStyled(boxes->last(), 350, {"确定"});
    QCOMPARE(outputFiles(), QStringList());
    QCOMPARE(iniValue(settings::Key::XLMDIR), QStringLiteral("<absent>"));
}

void TstXmlRoad::listRefusedBeforeAnythingIsSaved_data()
{
    QTest::addColumn<Setup>("setup");
    QTest::addColumn<QString>("text");

    QTest::newRow("a cell that is no number") << Setup([](MainWin &m) {
        // With signals blocked the table does not react to the edit, so "abc" stays in the cell
        // for the export to find.
        m.table_qindan->blockSignals(true);
        m.table_qindan->item(1, salelist::C_BHSDJ)->setText(QStringLiteral("abc"));
        m.table_qindan->blockSignals(false);
    }) << QStringLiteral("<p>第 2 行（墨水）的“不含税单价”不是数字：“abc”。</p><p>请修改后再执行导出。</p>");
    QTest::newRow("one unit above the limit") << Setup([](MainWin &m) {
        // One unit at 1200.00 already exceeds 999.00, so no whole-number split of the quantity 2
        // can fit an invoice.
        m.fill_qindantable({list_row(QStringLiteral("机柜"), QStringLiteral("2"), QStringLiteral("1200"))});
    }) << QStringLiteral("<p>第 1 行（机柜）无法拆分：数量 2、含税单价 1200.0 元，无法按整数数量拆分到单张发票金额 999.00 元以内。"
                         "</p><p>请修改后再执行导出。</p>");
    QTest::newRow("a buyer name that GBK cannot hold") << Setup([](MainWin &m) {
        m.txt_gmf_name->setText(QString::fromUtf8("某某\xE0\xB8\x81 <公司>"));
    }) << QString::fromUtf8("<p>“购买方名称”中有字符“\xE0\xB8\x81”（U+0E01），GBK 编码中没有这个字符，无法写入发票文件。</p>"
                            "<p>请修改后再执行导出。</p>");
    QTest::newRow("a control character in the remark") << Setup([](MainWin &m) {
        m.txt_beizu->setPlainText(QStringLiteral("备注\x01"));
    }) << QStringLiteral("<p>“备注”中有控制字符 U+0001，发票文件（XML）中不能写入这个字符。</p><p>请修改后再执行导出。</p>");
    QTest::newRow("a quantity set to 0 in the table") << Setup([](MainWin &m) {
        m.table_qindan->item(1, salelist::C_SL)->setText(QStringLiteral("0")); // re-prices the list
    }) << QStringLiteral("<p>第 2 行（墨水）的数量为 0，无法开具发票。请填写数量或删除该行。</p><p>请修改后再执行导出。</p>");
    QTest::newRow("a list whose amounts sum to 0 or less") << Setup([](MainWin &m) {
        // -2 × 100 gives -200.00, so there is no invoice to plan.
        m.fill_qindantable({list_row(QStringLiteral("退货"), QStringLiteral("-2"), QStringLiteral("100"))});
    }) << EMPTY_PLAN_HTML;
    QTest::newRow("a return that leaves the only invoice below 0") << Setup([](MainWin &m) {
        // 999.00 minus 1000.00 leaves one invoice of -1.00, which is not above 0.
        m.fill_qindantable({list_row(QStringLiteral("钢笔"), QStringLiteral("1"), QStringLiteral("999")),
                            list_row(QStringLiteral("退货"), QStringLiteral("-1"), QStringLiteral("1000"))});
    }) << QStringLiteral("<p>第 1 张发票由第 1 行（钢笔）至第 2 行（退货）组成，含税金额为 -1.00 元，不大于 0，无法开具。</p>"
                         "<p>请修改后再执行导出。</p>");
}

// Each refusal shows one 400-wide box and saves no buyer, so the list checks come before the buyer
// save, unlike the folder check in outputFolder.
void TstXmlRoad::listRefusedBeforeAnythingIsSaved()
{
    QFETCH(Setup, setup);
    QFETCH(QString, text);
    prepare();
    setup(*w);
    w->output_xml();
    QCOMPARE(boxes->count(), 1);
    QCOMPARE(boxes->last().text, text);
    verifyStyled(boxes->last(), 400, {"确定"});
    QCOMPARE(buyersSaved(), QString());
    QCOMPARE(outputFiles(), QStringList());
}

void TstXmlRoad::writeFailure()
{
    prepare();
    // A plain file where the folder should be passes the existence test; no file can go in it.
    const QString plain = out->filePath(QStringLiteral("not-a-folder"));
    QFile f(plain);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    w->txt_input_xml->setText(plain);
    boxes->answer(QStringLiteral("继续导出"));
    w->output_xml();

    QCOMPARE(boxes->count(), 2);
    const AskedBox box = boxes->last();
    QVERIFY2(box.text.startsWith(WRITE_ERROR_HTML), qPrintable(box.text));
    QVERIFY2(box.text.contains(QStringLiteral("导出文件夹中没有留下任何发票文件")), qPrintable(box.text));
    // On paper the write error is a critical box titled with the program name, with no parent and
    // no style sheet.
    if (ELECTRONIC) {
        verifyStyled(box, 300, {"确定"});
    } else {
        QCOMPARE(box.title, mod::myname);
        QCOMPARE(box.icon, QMessageBox::Critical);
        QCOMPARE(box.parent, static_cast<QWidget *>(nullptr));
        QCOMPARE(box.buttons, QStringList{"确定"});
        QCOMPARE(box.roles.value(0), QMessageBox::YesRole);
        QCOMPARE(box.styleSheet, QString());
    }
    // Only the plain file remains, and the folder is not saved.
    QCOMPARE(outputFiles(), QStringList{"not-a-folder"});
    QCOMPARE(iniValue(settings::Key::XLMDIR), QStringLiteral("<absent>"));
}

void TstXmlRoad::noExportWhileAListLoads()
{
    prepare();
    // The QPointer turns null once the worker object is deleted.
    QPointer<HeldWorker> loading = new HeldWorker;
    QVERIFY(w->start_worker(loading));
    w->output_xml();
    QCOMPARE(boxes->count(), 1);
    QCOMPARE(boxes->last().text, QStringLiteral("<p>正在处理上一项任务，请等它完成后再试。</p>"));
    QCOMPARE(buyersSaved(), QString());
    QCOMPARE(outputFiles(), QStringList());
    // Releasing the permit ends run; the test then waits for the thread and for the worker's
    // deletion, so no thread outlives the test.
    loading->release.release();
    QVERIFY(loading->wait(5000));
    QTRY_VERIFY(loading.isNull());
}

void TstXmlRoad::rowsArrivingDuringTheExportWaitForItsEnd()
{
    prepare();
    // Rows of a reader that finishes while the confirmation is open reach the window then.
    const ListRows later{list_row(QStringLiteral("新清单"), QStringLiteral("1"), QStringLiteral("5"))};
    QStringList asked;
    bool refilledUnderTheExport = false;
    MainWin *win = w.get();
    // This replaces showing a box: it records each text and picks 继续导出 or 退出, otherwise the first
    // button. At the confirmation it queues a refill and processes events while the box is still
    // open, recording whether the table changed from its 2 rows.
    set_box_runner([&](QMessageBox &box) -> QAbstractButton * {
        asked << box.text();
        if (box.text().contains(QStringLiteral("发票开具"))) {
            QMetaObject::invokeMethod(win, [win, later] { win->fill_qindantable(later); }, Qt::QueuedConnection);
            QCoreApplication::processEvents();
            refilledUnderTheExport = win->table_qindan->rowCount() != 2;
        }
        for (QAbstractButton *b : box.buttons())
            if (b->text() == QStringLiteral("继续导出") || b->text() == QStringLiteral("退出"))
                return b;
        return box.buttons().value(0);
    });
    w->output_xml();
    // Restores the default way boxes are shown.
    set_box_runner({});

    QCOMPARE(asked.size(), 2);
    QCOMPARE(outputFiles().size(), 2);
    QFile first(out->filePath(outputFiles().first()));
    QVERIFY(first.open(QIODevice::ReadOnly));
    const QByteArray bytes = first.readAll();
    QVERIFY(bytes.contains("\xb8\xd6\xb1\xca")); // 钢笔 in GBK: the list the export read
    QVERIFY(!refilledUnderTheExport);
    // Once the export has ended, the held rows are in the table.
    QCOMPARE(w->table_qindan->rowCount(), 1);
    QCOMPARE(w->table_qindan->item(0, salelist::C_MC)->text(), QStringLiteral("新清单"));
    QCOMPARE(w->txt_jine_hs->text(), QStringLiteral("5.00"));
}

void TstXmlRoad::outputFolderButton()
{
    const QString before = QStringLiteral("/old/folder");
    w->txt_input_xml->setText(before);
    // An empty answer counts as cancel, so the field keeps its old text.
    dialogs->answer(QString()); // cancelled
    w->cmd_open_xml->click();
    QCOMPARE(w->txt_input_xml->text(), before);
    QCOMPARE(dialogs->asked().size(), 1);
    QCOMPARE(dialogs->asked().first().kind, seams::FileDialogKind::Folder);
    QCOMPARE(dialogs->asked().first().caption, QStringLiteral("选取文件夹"));
    // The dialog starts at the window's cwd.
    QCOMPARE(dialogs->asked().first().dir, w->cwd);
    QCOMPARE(dialogs->asked().first().parent, static_cast<QWidget *>(w.get()));

    dialogs->answer(QStringLiteral("/data/发票 输出"));
    w->cmd_open_xml->click();
    QCOMPARE(w->txt_input_xml->text(), QStringLiteral("/data/发票 输出"));
    // Picking a folder only fills the field; the settings file is written only by a successful
    // export, as completeRun shows.
    QCOMPARE(iniValue(settings::Key::XLMDIR), QStringLiteral("<absent>")); // nothing saved yet
}

QTEST_MAIN(TstXmlRoad)
#include "tst_xml_road.moc"
