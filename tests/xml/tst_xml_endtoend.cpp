// From workbook to invoice files through the real window: a sales list written by openpyxl is
// opened with the button, read and priced into the list table, and exported; xmllint reads the
// files back, and together they hold the list's totals and quantities to the cent.

#include "../buyers/buyer_fixture.h"
#include "../workbook/fixtures.h"
#include "catalogue/codes/lookup_lists.h"
#include "core/state.h"
#include "export/xml/invoice_files.h"
#include "invoice_readback.h"
#include "mainwindow/gui/mainwin.h"
#include "support/scripted.h"
#include "support/test_clock.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using readback::cents;
using readback::sums;

class TstXmlEndToEnd : public QObject
{
    Q_OBJECT
private slots:
    void workbookToInvoiceFiles();
};

// Drives one whole run through the window: a Python script writes the workbook into a temporary
// folder, the database and settings start empty, eight items get catalogue codes, the open button
// reads 60 rows, and the export button writes the invoices. Every file's sums are then checked
// against the window's totals.
void TstXmlEndToEnd::workbookToInvoiceFiles()
{
    QTemporaryDir work;
    const QString list = work.filePath(QStringLiteral("销售清单.xlsx"));
    // The script gets the workbook path as its only argument, and its error output becomes the
    // failure message.
    const PyResult made = run_python(QStringLiteral(TEST_SOURCE_DIR "/make_saleslist.py"), {list});
    QVERIFY2(made.ok, qPrintable(made.err));
    QDir(work.path()).mkdir(QStringLiteral("out"));
    const QString out = work.filePath(QStringLiteral("out"));

    // There is no database and no settings file, only an empty KHXX table, so no stored buyer or
    // saved folder from earlier runs can change this one.
    fixture::remove_db();
    fixture::sql({fixture::create_khxx()});
    QFile::remove(datafile(QStringLiteral("Kelvoconfig.ini")));
    const QStringList items{"钢笔", "墨水", "笔记本", "文件夹", "订书机", "胶水", "剪刀", "尺子"};
    QStringList codes;
    // Codes end in 10 to 17, so each of the eight items gets its own code (item 0 ends in "10",
    // item 7 in "17").
    for (int i = 0; i < items.size(); ++i)
        codes << QStringLiteral("10601050100000000%1").arg(10 + i);
    publish_catalogue(items, codes);
    // The fixed clock makes the stamp in every file name predictable, and the name check below
    // relies on it.
    const TestClock clock(QDateTime(QDate(2022, 3, 1), QTime(9, 5, 7)));

    ScriptedBoxes boxes;
    ScriptedDialogs dialogs;
    MainWin w;
    // Code that reaches the window through the global finds this one; it is cleared again at the
    // end.
    mod::window = &w;
    w.txt_suilv->setText(QStringLiteral("0.13"));
    w.radio_djlx_hs->setChecked(true);
    w.radio_excel_bz->setChecked(true);
    w.chkBox_same->setChecked(false);

    // Open and read the list.
    dialogs.answer(list);
    QTest::mouseClick(w.cmd_open_qindan, Qt::LeftButton);
    // The read runs on a worker, so the test waits up to 30 s for the window's thread pointer to
    // become null.
    QTRY_VERIFY_WITH_TIMEOUT(w._thread.isNull(), 30000);
    // No box may appear during the read; if one did, its texts are printed.
    QVERIFY2(boxes.count() == 0, qPrintable(boxes.texts()));
    QCOMPARE(w.table_qindan->rowCount(), 60);
    qint64 quantity = 0;
    // Quantities are summed in hundredths so fractional quantities add exactly; the sum is later
    // compared with the units found in the files.
    for (int r = 0; r < 60; ++r)
        quantity += cents(w.table_qindan->item(r, 5)->text());

    // Export it.
    w.txt_gmf_name->setText(QStringLiteral("某某科技有限公司"));
    w.txt_gmf_suihao->setText(QStringLiteral("91310000123456789X"));
    w.txt_input_xml->setText(out);
    w.cmb_xiane->setCurrentIndex(0);
    // The first answer continues at the confirmation. The second quits at the done question, so no
    // folder is opened.
    boxes.answer(QStringLiteral("继续导出"));
    boxes.answer(QStringLiteral("退出"));
    QTest::mouseClick(w.cmd_output_xml, Qt::LeftButton);
    QCOMPARE(boxes.count(), 2);
    const QRegularExpression count(QStringLiteral("将分成 (\\d+) 张发票开具"));
    // The invoice count is taken from the confirmation text; more than 40 shows the 60 rows were
    // split by the limit.
    const int invoices = count.match(boxes.asked().first().text).captured(1).toInt();
    QVERIFY2(invoices > 40, qPrintable(boxes.asked().first().text));

    const QStringList files = QDir(out).entryList(QDir::Files, QDir::Name);
    QCOMPARE(files.size(), invoices);
    qint64 withoutTax = 0, tax = 0, units = 0;
    for (const QString &name : files) {
        QVERIFY2(QRegularExpression(QStringLiteral("^某某科技220301090507-\\d+\\.xml$")).match(name).hasMatch(),
                 qPrintable(name));
        // Three sums come back per file: the amount without tax, the tax, and the quantity, in
        // that order by the checks below.
        const QStringList s = sums(QDir(out).filePath(name));
        QCOMPARE(s.size(), 3);
        // No invoice above the limit minus one yuan.
        QVERIFY2(cents(s.at(0)) + cents(s.at(1)) <= 99900, qPrintable(name + ": " + s.join('|')));
        withoutTax += cents(s.at(0));
        tax += cents(s.at(1));
        units += cents(s.at(2));
    }
    // Across all files, the amounts must match the window's totals to the cent and the units must
    // match the table's quantities.
    QCOMPARE(withoutTax, cents(w.txt_jine_bhs->text()));
    QCOMPARE(tax, cents(w.txt_suie->text()));
    QCOMPARE(withoutTax + tax, cents(w.txt_jine_hs->text()));
    QCOMPARE(units, quantity);

    // Clears the global window and the published catalogue so later tests see neither.
    mod::window = nullptr;
    publish_catalogue({}, {});
}

QTEST_MAIN(TstXmlEndToEnd)
#include "tst_xml_endtoend.moc"
