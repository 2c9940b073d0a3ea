// The column-mapping dialog driven offscreen: its set-up from the preview and the saved titles,
// the in-cell combo box, the change of the title row, OK (the column map and the settings file)
// and the ways out that write nothing.

#include "core/errors.h"
#include "core/gui/styles.h"
#include "core/paths.h"
#include "core/state.h"
#include "salelist/gui/zdy_win.h"
#include "salelist/zdy_map.h"
#include "support/scripted.h"

#include <QComboBox>
#include <QFile>
#include <QAbstractItemView>
#include <QHeaderView>
#include <QSettings>
#include <QtTest>

namespace {

PreviewRow row(const QStringList &texts)
{
    PreviewRow r;
    for (int c = 0; c < texts.size(); ++c)
        if (!texts.at(c).isNull())
            r.append(PreviewCell{texts.at(c), c + 1});
    return r;
}

// Sheet row 2 holds the titles; column D is empty, so 单位 stands in column E.
QList<PreviewRow> preview()
{
    return {row({"销售单"}),
            row({"商品全名", "规格型号", "金额", QString(), "单位", "数量", "单价"}),
            row({"DN20钢管", "DN20", "25.0", QString(), "米", "2.0", "12.5"}),
            row({"品名", "件数"}),
            {}};
}

QStringList column_texts(const zdyWin &d, int column)
{
    QStringList out;
    for (int r = 0; r < d.tableZdy->rowCount(); ++r)
        out << d.tableZdy->item(r, column)->text();
    return out;
}

QStringList combo_items(const QComboBox *c)
{
    QStringList out;
    for (int i = 0; i < c->count(); ++i)
        out << c->itemText(i);
    return out;
}

void remove_ini()
{
    QFile::remove(datafile(QStringLiteral("Kelvoconfig.ini")));
}

QVariant ini_value(const QString &key)
{
    auto ini = open_config_ini();
    return ini->value(key);
}

} // namespace

class TstZdyWin : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void setUp();
    void savedTitles();
    void noTitleRowFailsTheConstruction();
    void comboFollowsTheCurrentRow();
    void firstClickOpensTheList();
    void titleRowChange();
    void okWritesMapAndSettings();
    void waysOutWriteNothing_data();
    void waysOutWriteNothing();
};

void TstZdyWin::init()
{
    remove_ini();
    mod::dict_col = {{"商品全名", 9}, {"titleRow", 3}};
}

void TstZdyWin::setUp()
{
    zdyWin d(preview());
    QCOMPARE(d.windowTitle(), QString("Excel字段对应设置"));
    // The map reads as cancelled until OK; the stored map's other entries stay.
    QCOMPARE(d.column_map(), (QMap<QString, int>{{"titleRow", 0}}));
    QCOMPARE(mod::dict_col, (QMap<QString, int>{{"商品全名", 9}, {"titleRow", 0}}));

    QCOMPARE(d.titleRow, 1);
    QCOMPARE(combo_items(d.cmb_bt), (QStringList{"第一行", "第二行", "第三行", "第四行", "第五行"}));
    QCOMPARE(d.cmb_bt->currentText(), QString("第二行"));
    QCOMPARE(d.txt_bt->text(), QString("商品全名 | 规格型号 | 金额 | 单位 | 数量 | 单价 | "));
    QCOMPARE(d.listBt, (QStringList{"", "商品全名", "规格型号", "金额", "单位", "数量", "单价"}));

    QCOMPARE(d.tableZdy->rowCount(), 6);
    QCOMPARE(d.tableZdy->columnCount(), 2);
    QCOMPARE(d.tableZdy->horizontalHeaderItem(0)->text(), QString("字段名"));
    QCOMPARE(d.tableZdy->horizontalHeaderItem(1)->text(), QString("Excel列名"));
    QCOMPARE(column_texts(d, 0),
             (QStringList{"商品全名", "货物或应税劳务名称", "单位", "数量", "单价(含税或不含税)", "规格型号"}));
    QCOMPARE(column_texts(d, 1), (QStringList{"商品全名", "", "单位", "数量", "单价", "规格型号"}));
    QCOMPARE(d.tableZdy->item(3, 1)->textAlignment(), int(Qt::AlignLeft | Qt::AlignVCenter));
    QCOMPARE(d.tableZdy->editTriggers(), QAbstractItemView::NoEditTriggers);
    QCOMPARE(d.tableZdy->selectionBehavior(), QAbstractItemView::SelectRows);
    QCOMPARE(d.tableZdy->selectionMode(), QAbstractItemView::SingleSelection);
    QVERIFY(!d.tableZdy->verticalHeader()->isVisible());
    QCOMPARE(d.tableZdy->horizontalHeader()->styleSheet(), qss::HHEADER_QSS);

    // The combo box sits in cell (0, 1), the current cell, showing row 0's title.
    QCOMPARE(d.tableZdy->currentRow(), 0);
    QCOMPARE(d.tableZdy->currentColumn(), 1);
    QCOMPARE(d.tableZdy->cellWidget(0, 1), d.t_comBox.data());
    QCOMPARE(combo_items(d.t_comBox), d.listBt);
    QCOMPARE(d.t_comBox->currentText(), QString("商品全名"));
    QCOMPARE(d.t_comBox->styleSheet(), QString("QComboBox QAbstractItemView::item {min-height: 44px; }"));
    QCOMPARE(d.tempstr, QString("商品全名"));

    QCOMPARE(d.BtnZdyOk->height(), 40);
    QCOMPARE(d.BtnZdyOk->minimumHeight(), 40);
    QCOMPARE(d.BtnZdyCancel->maximumHeight(), 40);
    QCOMPARE(d.BtnZdyOk->styleSheet(), qss::BUTTON_QSS);
    QCOMPARE(d.BtnZdyCancel->styleSheet(), qss::BUTTON_QSS);
    QVERIFY(d.lbl_sm->wordWrap());
    QCOMPARE(d.lbl_sm->text(), QString("说明：\n1、同一行的商品全名或货物应税劳务名称必须要有一个不能为空;\n"
                                       "2、单位、数量、单价不能为空；\n3、规格型号可以为空。"));
    QCOMPARE(d.lbl_sm->styleSheet(),
             QString("QLabel{color:red;font-size:12px;font-weight:bold;font-family:Roman times;}"));
}

// Saved titles come first, but only those the title row has; "None" is no title; the saved
// title row changes nothing.
void TstZdyWin::savedTitles()
{
    {
        auto ini = open_config_ini();
        ini->setValue("/SETUP/SPQM", "品名");      // not in the title row: unmapped
        ini->setValue("/SETUP/SSMC", "金额");      // in the row: kept
        ini->setValue("/SETUP/DW", "None");       // no title: detected
        ini->setValue("/SETUP/SL", "单价");       // in the row, even for another field
        ini->setValue("/SETUP/TITLEROW", 3);
    }
    zdyWin d(preview());
    QCOMPARE(d.titleRow, 1);
    QCOMPARE(column_texts(d, 1), (QStringList{"", "金额", "单位", "单价", "单价", "规格型号"}));
    // Row 0 unmapped: the combo box shows its empty entry.
    QCOMPARE(d.t_comBox->currentIndex(), 0);
}

void TstZdyWin::noTitleRowFailsTheConstruction()
{
    const QList<PreviewRow> noTitles{row({"商品名称", "数量"}), row({"单位"}), {}, {}, {}};
    QVERIFY_EXCEPTION_THROWN(zdyWin{noTitles}, AppError);
    QCOMPARE(mod::dict_col.value("titleRow"), 0);
}

void TstZdyWin::comboFollowsTheCurrentRow()
{
    zdyWin d(preview());
    // A pick writes the title into the current row at once.
    d.t_comBox->setCurrentIndex(d.listBt.indexOf("金额"));
    QCOMPARE(d.tableZdy->item(0, 1)->text(), QString("金额"));
    QCOMPARE(d.selectrow, 0);

    // Moving to row 2: row 0 keeps its title, a new combo box shows row 2's.
    QPointer<QComboBox> before = d.t_comBox;
    d.tableZdy->setCurrentCell(2, 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(before.isNull());
    QCOMPARE(d.tableZdy->cellWidget(2, 1), d.t_comBox.data());
    QVERIFY(!d.tableZdy->cellWidget(0, 1));
    QCOMPARE(d.tableZdy->item(0, 1)->text(), QString("金额"));
    QCOMPARE(d.t_comBox->currentText(), QString("单位"));
    QCOMPARE(d.tempstr, QString("单位"));

    // The other column of the same row: the title is committed and the combo box renewed.
    before = d.t_comBox;
    d.tableZdy->setCurrentCell(2, 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(before.isNull());
    QCOMPARE(d.t_comBox->currentText(), QString("单位"));
    QCOMPARE(d.tableZdy->item(2, 1)->text(), QString("单位"));

    // Row 1 is unmapped: the empty entry, and leaving without a pick keeps it empty.
    d.tableZdy->setCurrentCell(1, 1);
    QCOMPARE(d.t_comBox->currentIndex(), 0);
    d.tableZdy->setCurrentCell(4, 1);
    QCOMPARE(d.tableZdy->item(1, 1)->text(), QString());
}

// One click on another row's Excel列名 cell opens that row's list of titles, as a click on the
// current row's combo box does; a click on a field name only selects the row.
void TstZdyWin::firstClickOpensTheList()
{
    zdyWin d(preview());
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    auto click = [&d](int row, int column) {
        const QRect cell = d.tableZdy->visualRect(d.tableZdy->model()->index(row, column));
        QTest::mouseClick(d.tableZdy->viewport(), Qt::LeftButton, {}, cell.center());
    };

    click(3, 1);
    QCOMPARE(d.tableZdy->currentRow(), 3);
    QCOMPARE(d.tableZdy->cellWidget(3, 1), d.t_comBox.data());
    QTRY_VERIFY(d.t_comBox->view()->isVisible());
    d.t_comBox->hidePopup();

    click(4, 0);
    QCOMPARE(d.tableZdy->currentRow(), 4);
    QTest::qWait(50);
    QVERIFY(!d.t_comBox->view()->isVisible());
}

void TstZdyWin::titleRowChange()
{
    zdyWin d(preview());
    d.tableZdy->setCurrentCell(3, 1);
    d.cmb_bt->setCurrentIndex(3); // 第四行: 品名, 件数
    QCOMPARE(d.titleRow, 3);
    QCOMPARE(d.listBt, (QStringList{"", "品名", "件数"}));
    QCOMPARE(d.txt_bt->text(), QString("品名 | 件数 | "));
    QCOMPARE(combo_items(d.t_comBox), d.listBt);
    // The current row's title becomes empty, the others stay although the row lacks them.
    QCOMPARE(column_texts(d, 1), (QStringList{"商品全名", "", "单位", "", "单价", "规格型号"}));
    d.t_comBox->setCurrentIndex(2);
    QCOMPARE(d.tableZdy->item(3, 1)->text(), QString("件数"));

    d.zdyOk();
    QCOMPARE(mod::dict_col, (QMap<QString, int>{{"商品全名", 0}, {"货物或应税劳务名称", 0}, {"单位", 0}, {"数量", 2},
                                                {"单价(含税或不含税)", 0}, {"规格型号", 0}, {"titleRow", 4}}));
    // The titles are saved as the cells hold them, also those that mapped to 0.
    QCOMPARE(ini_value("/SETUP/SPQM").toString(), QString("商品全名"));
    QCOMPARE(ini_value("/SETUP/SL").toString(), QString("件数"));

    // Entering a row whose title the new title row lacks shows the empty entry; leaving it
    // without a pick empties its title.
    d.tableZdy->setCurrentCell(0, 1);
    QCOMPARE(d.t_comBox->currentIndex(), 0);
    QCOMPARE(d.tempstr, QString("商品全名"));
    d.tableZdy->setCurrentCell(5, 1);
    QCOMPARE(d.tableZdy->item(0, 1)->text(), QString());

    // A row without any text: only the empty entry, and every field maps to 0.
    d.cmb_bt->setCurrentIndex(4);
    QCOMPARE(combo_items(d.t_comBox), QStringList{""});
    QCOMPARE(d.txt_bt->text(), QString());
}

void TstZdyWin::okWritesMapAndSettings()
{
    zdyWin d(preview());
    d.show();
    d.t_comBox->setCurrentIndex(d.listBt.indexOf("金额")); // row 0 -> 金额 (column C)
    d.tableZdy->setCurrentCell(1, 1);
    d.t_comBox->setCurrentIndex(d.listBt.indexOf("单位")); // 单位 for two fields (column E)
    QTest::mouseClick(d.BtnZdyOk, Qt::LeftButton);
    QVERIFY(!d.isVisible());

    const QMap<QString, int> map{{"商品全名", 3}, {"货物或应税劳务名称", 5}, {"单位", 5}, {"数量", 6},
                                 {"单价(含税或不含税)", 7}, {"规格型号", 2}, {"titleRow", 2}};
    QCOMPARE(d.column_map(), map);
    QCOMPARE(mod::dict_col, map);
    QCOMPARE(ini_value("/SETUP/TITLEROW"), QVariant(1));
    QCOMPARE(ini_value("/SETUP/TITLEROW").toString(), QString("1"));
    const QStringList keys{"SPQM", "SSMC", "DW", "SL", "DJ", "GGXH"};
    QStringList saved;
    for (const QString &k : keys)
        saved << ini_value("/SETUP/" + k).toString();
    QCOMPARE(saved, (QStringList{"金额", "单位", "单位", "数量", "单价", "规格型号"}));
}

void TstZdyWin::waysOutWriteNothing_data()
{
    QTest::addColumn<int>("way");
    QTest::newRow("取消") << 0;
    QTest::newRow("Esc") << 1;
    QTest::newRow("close button") << 2;
}

void TstZdyWin::waysOutWriteNothing()
{
    QFETCH(int, way);
    zdyWin d(preview());
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    d.t_comBox->setCurrentIndex(2);
    if (way == 0)
        QTest::mouseClick(d.BtnZdyCancel, Qt::LeftButton);
    else if (way == 1)
        QTest::keyClick(&d, Qt::Key_Escape);
    else
        d.close();
    QVERIFY(!d.isVisible());
    QCOMPARE(d.column_map(), (QMap<QString, int>{{"titleRow", 0}}));
    QCOMPARE(mod::dict_col, (QMap<QString, int>{{"商品全名", 9}, {"titleRow", 0}}));
    QVERIFY(!QFile::exists(datafile(QStringLiteral("Kelvoconfig.ini"))) || ini_value("/SETUP/SPQM").isNull());
}

QTEST_MAIN(TstZdyWin)
#include "tst_zdy_win.moc"
