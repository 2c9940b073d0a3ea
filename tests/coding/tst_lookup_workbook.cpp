// The catalogue lookup lists filled from 商品编码导出.xlsx in the working folder: the entries and
// their count, the progress frame, and the workbooks that leave the lists as they were.

#include "catalogue/codes/lookup_lists.h"
#include "coding/gui/lookup_workbook_run.h"
#include "coding/lookup_workbook.h"
#include "core/state.h"
#include "salelist/list_fixture.h"
#include "support/books.h"
#include "support/scripted.h"

#include <QProgressBar>
#include <QTemporaryDir>
#include <QtTest>

// Each test gets a numbered working folder of its own, seeds one-entry stale lists, then runs
// openbianma on a ListFixture window. It then checks the boxes shown, the published lists
// mod::bianma_name, mod::bianma_code and mod::num_bianma, and the progress frame.
class TstLookupWorkbook : public QObject
{
    Q_OBJECT
private slots:
    void missingWorkbook_data();
    void missingWorkbook();
    void readsEntries();
    void titleRowOnlyEmptiesLists();
    void refusedWorkbookKeepsLists_data();
    void refusedWorkbookKeepsLists();

private:
    // Holds every working folder; QTemporaryDir removes it with its contents when the test object
    // goes.
    QTemporaryDir m_dir;
    // Names the subfolders "1", "2", … so that a workbook written for one test or data row is
    // never seen by the next.
    int m_folders = 0;
    // A fresh working folder, made current; with the catalogue workbook when rows are given.
    QString working_folder(const QJsonArray &rows = {})
    {
        // The pre-increment makes the first folder "1"; for example, the third call gives
        // "<temp>/3".
        const QString folder = m_dir.filePath(QString::number(++m_folders));
        QDir().mkpath(folder);
        // The folder is made current because the run reads the workbook from the working folder by
        // the name coding::LOOKUP_WORKBOOK.
        QDir::setCurrent(folder);
        // Passing no rows leaves the folder without a workbook, which is how the missing-file case
        // is made.
        if (!rows.isEmpty())
            write_book(QDir(folder).filePath(coding::LOOKUP_WORKBOOK), {{"Sheet1", rows}});
        return folder;
    }
    // One name and one code that no workbook here contains, so a test can tell whether a run
    // replaced the lists or left them.
    static void stale_lists() { publish_catalogue({"旧名称"}, {"9"}); }
    // A failing QCOMPARE here returns only from this helper, but the failure is still recorded for
    // the calling test.
    static void lists_are_stale()
    {
        QCOMPARE(mod::bianma_name, QStringList{"旧名称"});
        QCOMPARE(mod::bianma_code, QStringList{"9"});
        QCOMPARE(mod::num_bianma, 1);
    }
};

void TstLookupWorkbook::missingWorkbook_data()
{
    // A directory bearing the workbook's name must be treated like no file at all: same box, lists
    // kept.
    QTest::addColumn<bool>("folderOfThatName");
    QTest::newRow("no such file") << false;
    QTest::newRow("a folder of that name") << true;
}

void TstLookupWorkbook::missingWorkbook()
{
    QFETCH(bool, folderOfThatName);
    ListFixture f;
    const QString folder = working_folder();
    if (folderOfThatName)
        QDir(folder).mkdir(coding::LOOKUP_WORKBOOK);
    stale_lists();

    // ScriptedBoxes records the boxes shown while it lives; it is made after the setup, so the
    // counts below are the run's alone.
    ScriptedBoxes boxes;
    openbianma(f.w.get(), f.w->workers());

    // One box, with the missing-file text, a 250px minimum width, a single OK button, and the
    // window as its parent.
    QCOMPARE(boxes.count(), 1);
    QCOMPARE(boxes.last().text, QStringLiteral("<p>文件不存在！ </p><p>所选择的编码文件不存在！请重新选择。"));
    QVERIFY(boxes.last().styleSheet.contains("min-width: 250px"));
    QCOMPARE(boxes.last().buttons, QStringList{"确定"});
    QCOMPARE(boxes.last().parent, f.w.get());
    lists_are_stale();
    // The progress frame must be hidden again even though the run stopped early.
    QVERIFY(f.w->frm_pbar->isHidden());
}

void TstLookupWorkbook::readsEntries()
{
    ListFixture f;
    f.w->show();
    // 名称 stands in columns 1 and 5: the rightmost is read.
    working_folder({QJsonArray{"名称", "规格", "税收编码", QJsonValue(), "名称"},
                    QJsonArray{"x", "a", "1090511030000000001", QJsonValue(), "钢笔"},
                    QJsonArray{"x", "b", 123, QJsonValue(), "墨水 "},
                    QJsonArray{"x", "c", QJsonValue(), QJsonValue(), "纸"},
                    QJsonArray{"x", "d", "0001", QJsonValue(), QJsonValue()}});
    // Seeded after the workbook is written, so the check below shows the old entries replaced, not
    // added to.
    stale_lists();
    // The spy is connected before the run so that every value the bar takes is recorded.
    QSignalSpy progress(f.w->pBar, &QProgressBar::valueChanged);

    ScriptedBoxes boxes;
    openbianma(f.w.get(), f.w->workers());

    // A successful read shows no box at all.
    QCOMPARE(boxes.count(), 0);
    // The earlier lists are replaced, not added to; the count agrees with them.
    QCOMPARE(mod::bianma_name, (QStringList{"钢笔", "墨水 ", "纸", ""}));
    // A numeric cell 123 reads as "123", an empty code cell as "", and a row with an empty name
    // cell still counts, with name "".
    QCOMPARE(mod::bianma_code, (QStringList{"1090511030000000001", "123", "", "0001"}));
    QCOMPARE(mod::num_bianma, 4);
    // The four data rows are sheet rows 2 to 5; the bar spans from 2 to one past the last row, 6.
    QCOMPARE(f.w->pBar->minimum(), 2);
    QCOMPARE(f.w->pBar->maximum(), 6);
    QList<int> shown;
    for (const QList<QVariant> &v : progress)
        shown << v.at(0).toInt();
    // Only the last four values are compared, one per data row, so whatever the bar emitted while
    // its range was being set does not matter.
    QCOMPARE(shown.mid(shown.size() - 4), (QList<int>{2, 3, 4, 5}));
    QVERIFY(f.w->frm_pbar->isHidden());
}

void TstLookupWorkbook::titleRowOnlyEmptiesLists()
{
    ListFixture f;
    // A title row followed by an empty row yields empty lists and a count of 0, with no box.
    working_folder({QJsonArray{"名称", "税收编码"}, QJsonArray()});
    stale_lists();
    ScriptedBoxes boxes;
    openbianma(f.w.get(), f.w->workers());
    QCOMPARE(boxes.count(), 0);
    QVERIFY(mod::bianma_name.isEmpty());
    QVERIFY(mod::bianma_code.isEmpty());
    QCOMPARE(mod::num_bianma, 0);
}

void TstLookupWorkbook::refusedWorkbookKeepsLists_data()
{
    QTest::addColumn<QJsonArray>("rows");
    QTest::addColumn<QString>("text");  // the box's text contains it
    // A title with a leading blank does not count as the name title.
    QTest::newRow("名称 after a blank") << QJsonArray{QJsonArray{" 名称", "税收编码"}, QJsonArray{"钢笔", "1"}}
                                       << "没找到[名称]列";
    // A blank inside the code title does not count either, so the [税收编码] column is reported
    // missing.
    QTest::newRow("no 税收编码") << QJsonArray{QJsonArray{"名称", "税收 编码"}, QJsonArray{"钢笔", "1"}} << "没找到[税收编码]列";
    // A 19-digit code stored as a numeric cell is reported with its sheet row, 3, and nothing is
    // published.
    QTest::newRow("19-digit code stored as a number")
        << QJsonArray{QJsonArray{"名称", "税收编码"}, QJsonArray{"钢笔", "1"}, QJsonArray{"墨水", 1090511030000000000.0}}
        << "第 3 行的税收编码是超过15位的数字";
}

void TstLookupWorkbook::refusedWorkbookKeepsLists()
{
    QFETCH(QJsonArray, rows);
    QFETCH(QString, text);
    ListFixture f;
    working_folder(rows);
    stale_lists();
    ScriptedBoxes boxes;
    openbianma(f.w.get(), f.w->workers());
    QCOMPARE(boxes.count(), 1);
    // QVERIFY2 prints the whole box text when the expected part is not in it.
    QVERIFY2(boxes.last().text.contains(text), qPrintable(boxes.last().text));
    QVERIFY(boxes.last().styleSheet.contains("min-width: 250px"));
    lists_are_stale();
    QVERIFY(f.w->frm_pbar->isHidden());
}

QTEST_MAIN(TstLookupWorkbook)
#include "tst_lookup_workbook.moc"
