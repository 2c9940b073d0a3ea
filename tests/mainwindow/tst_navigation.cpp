// Keyboard and focus behaviour: Return chains, the next cell of the list table, the tax-rate
// field and its label, selection on entry, the buyer tab.
#include "core/state.h"
#include "core/taxrate.h"
#include "mainwindow/gui/filters.h"
#include "mainwindow/gui/mainwin.h"
#include "support/scripted.h"

#include <QApplication>
#include <QFocusEvent>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

// Each test gets a new window from init() and loses it in cleanup(), so focus, filters and field
// texts never carry over from one test to the next.
class TstNavigation : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void returnChains_data();
    void returnChains();
    void nextCell_data();
    void nextCell();
    void rateStep_data();
    void rateStep();
    void rateField_data();
    void rateField();
    void rateLabel_data();
    void rateLabel();
    void rateChangeRepricesList();
    void selectionOnEntry();
    void buyerTabFocus();
    void closingWithAChangedRate();

private:
    std::unique_ptr<ScriptedBoxes> boxes;
    std::unique_ptr<MainWin> win;
};

// The window is published in mod::window, given its event filters, then shown and made active;
// focus and key events in the tests only take effect once the window is active.
void TstNavigation::init()
{
    boxes = std::make_unique<ScriptedBoxes>();
    win = std::make_unique<MainWin>();
    mod::window = win.get();
    win->install_filters();
    win->show();
    QApplication::setActiveWindow(win.get());
    QVERIFY(QTest::qWaitForWindowActive(win.get()));
}

void TstNavigation::cleanup()
{
    // The window goes before the scripted boxes, so the boxes still exist while the window is
    // being destroyed.
    win.reset();
    boxes.reset();
}

// Each row names a field and the field that Return moves focus to; the rows marked "end" keep
// focus where it is.
void TstNavigation::returnChains_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::newRow("buyer name") << "txt_gmf_name" << "txt_gmf_suihao";
    QTest::newRow("buyer tax number") << "txt_gmf_suihao" << "txt_gmf_dizi";
    QTest::newRow("buyer address") << "txt_gmf_dizi" << "txt_gmf_zhanghao";
    QTest::newRow("buyer bank: end") << "txt_gmf_zhanghao" << "txt_gmf_zhanghao";
    QTest::newRow("seller name") << "txt_xsf_name" << "txt_xsf_suihao";
    QTest::newRow("seller tax number") << "txt_xsf_suihao" << "txt_xsf_dizi";
    QTest::newRow("seller address") << "txt_xsf_dizi" << "txt_xsf_zhanghao";
    QTest::newRow("seller bank") << "txt_xsf_zhanghao" << "txt_kpr";
    QTest::newRow("issuer") << "txt_kpr" << "txt_skr";
    QTest::newRow("payee") << "txt_skr" << "txt_fhr";
    QTest::newRow("reviewer: end") << "txt_fhr" << "txt_fhr";
}

void TstNavigation::returnChains()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    auto *source = win->findChild<QLineEdit *>(from);
    auto *target = win->findChild<QLineEdit *>(to);
    QVERIFY(source && target);
    // The seller fields lie on the settings tab, the buyer fields above the tabs.
    win->tabWidget->setCurrentIndex(3);
    // The target gets text and no selection, so the later check shows that arriving by Return
    // selected all of its text.
    target->setText("内容 text");
    target->deselect();
    source->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), source);
    QTest::keyClick(source, Qt::Key_Return);
    QTRY_COMPARE(QApplication::focusWidget(), target);
    // In the "end" rows, source and target are the same field, so only the focus is checked.
    if (source != target)
        QCOMPARE(target->selectedText(), QString("内容 text"));
}

// The table always has 12 columns and 3 rows; `rows` is how many of those rows hold items. Return
// or Enter moves one column right, and from column 11 wraps to column 0 of the next row. From the
// last cell the table is left with no current cell. Where the cell holds no item, or for any other
// key, the current cell stays put.
void TstNavigation::nextCell_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("row");    // current cell, -1: none
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("toRow");  // -1: no current cell
    QTest::addColumn<int>("toColumn");
    QTest::newRow("next column") << 3 << 0 << 0 << int(Qt::Key_Return) << 0 << 1;
    QTest::newRow("keypad Enter") << 3 << 1 << 4 << int(Qt::Key_Enter) << 1 << 5;
    QTest::newRow("last column wraps") << 3 << 0 << 11 << int(Qt::Key_Return) << 1 << 0;
    QTest::newRow("last cell leaves the table") << 3 << 2 << 11 << int(Qt::Key_Return) << -1 << -1;
    QTest::newRow("no current cell") << 3 << -1 << -1 << int(Qt::Key_Return) << -1 << -1;
    QTest::newRow("cell without item") << 0 << 1 << 1 << int(Qt::Key_Return) << 1 << 1;
    QTest::newRow("another key") << 3 << 0 << 0 << int(Qt::Key_A) << 0 << 0;
}

void TstNavigation::nextCell()
{
    QFETCH(int, rows);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(int, key);
    QTableWidget *t = win->table_qindan;
    t->setColumnCount(12);
    t->setRowCount(3);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < 12; ++c)
            t->setItem(r, c, new QTableWidgetItem(QString("%1,%2").arg(r).arg(c)));
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    win->tabWidget->setCurrentIndex(0);
    t->setFocus();
    // For (-1, -1) this clears the current cell, which gives the "no current cell" row.
    t->setCurrentCell(row, column);
    QTest::keyClick(t, Qt::Key(key));
    QTEST(t->currentRow(), "toRow");
    QTEST(t->currentColumn(), "toColumn");
    // Focus stays on the table in every row, including when the last cell is left.
    QCOMPARE(QApplication::focusWidget(), t);
    // Once the table has no current cell, Return does nothing more.
    if (t->currentRow() == -1) {
        QTest::keyClick(t, Qt::Key_Return);
        QCOMPARE(t->currentRow(), -1);
    }
}

// field_step compares texts, not numbers, so "0.1" and "0.10" differ. Leaving an emptied field
// restores the remembered rate, while Return on an emptied field reprices. Once Return has stored
// the empty text, leaving afterwards finds nothing to do.
void TstNavigation::rateStep_data()
{
    QTest::addColumn<QString>("trimmed");
    QTest::addColumn<QString>("remembered");
    QTest::addColumn<bool>("leaving");
    QTest::addColumn<int>("step");
    const int nothing = int(taxrate::Step::Nothing), restore = int(taxrate::Step::Restore), reprice = int(taxrate::Step::Reprice);
    QTest::newRow("leave unchanged") << "0.13" << "0.13" << true << nothing;
    QTest::newRow("leave changed") << "0.09" << "0.13" << true << reprice;
    QTest::newRow("leave emptied") << "" << "0.13" << true << restore;
    QTest::newRow("0.1 to 0.10 is a change") << "0.10" << "0.1" << true << reprice;
    QTest::newRow("Return changed") << "0.09" << "0.13" << false << reprice;
    QTest::newRow("Return again") << "0.09" << "0.09" << false << nothing;
    QTest::newRow("Return emptied") << "" << "0.13" << false << reprice;
    QTest::newRow("leave after Return emptied") << "" << "" << true << nothing;
}

void TstNavigation::rateStep()
{
    QFETCH(QString, trimmed);
    QFETCH(QString, remembered);
    QFETCH(bool, leaving);
    QTEST(int(taxrate::field_step(trimmed, remembered, leaving)), "step");
}

// The tax-rate field under real focus and key events: what stays in it, what is remembered.
void TstNavigation::rateField_data()
{
    QTest::addColumn<QString>("typed");   // replaces the text after entering; "" empties it
    QTest::addColumn<QString>("how");     // "leave" or "return" or "return-leave"
    QTest::addColumn<QString>("text");    // text of the field afterwards
    QTest::addColumn<QString>("remembered");
    QTest::addColumn<QString>("label");
    QTest::newRow("changed and left") << "0.09" << "leave" << "0.09" << "0.09" << "9%";
    QTest::newRow("emptied and left") << "" << "leave" << "0.13" << "0.13" << "13%";
    QTest::newRow("emptied and Return") << "" << "return" << "" << "" << "13%";
    QTest::newRow("emptied, Return, then left") << "" << "return-leave" << "" << "" << "13%";
    QTest::newRow("restored by hand") << "0.13" << "leave" << "0.13" << "0.13" << "13%";
    QTest::newRow("changed and Return") << ".06" << "return" << ".06" << ".06" << "6%";
}

void TstNavigation::rateField()
{
    QFETCH(QString, typed);
    QFETCH(QString, how);
    QLineEdit *f = win->txt_suilv;
    f->setText("0.13");
    f->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), f);
    // monitorObj1 is expected to hold the txt_got_focus filter, which keeps the remembered rate in
    // str_suilv.
    auto *filter = qobject_cast<txt_got_focus *>(win->monitorObj1.data());
    QVERIFY(filter);
    QCOMPARE(filter->str_suilv, QString("0.13"));
    // Select all, then Backspace, empties the field; for typed "" it stays empty.
    f->selectAll();
    QTest::keyClick(f, Qt::Key_Backspace);
    QTest::keyClicks(f, typed);
    if (how.startsWith("return"))
        QTest::keyClick(f, Qt::Key_Return);
    if (how.endsWith("leave")) {
        win->txt_gmf_name->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), win->txt_gmf_name);
    }
    QTEST(f->text(), "text");
    QTEST(filter->str_suilv, "remembered");
    QTEST(win->lbl_suilv->text(), "label");
}

// Leaving the field with a changed rate prices the loaded list again at that rate.
void TstNavigation::rateChangeRepricesList()
{
    win->radio_djlx_hs->setChecked(true);
    win->txt_suilv->setText("0.13");
    // The row holds 3 at 10 at 0.13, which is 30.00 with tax. The total without tax is 30.00 /
    // 1.13 = 26.55.
    win->fill_qindantable({ListRow{"-", "钢笔", "", "", "支", "3", "10", 0, 0, "0.13", 0, 0, 0}});
    QCOMPARE(win->txt_jine_bhs->text(), QString("26.55"));

    QLineEdit *f = win->txt_suilv;
    f->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), f);
    f->selectAll();
    // The typed text replaces the selected "0.13". Leaving the field on the next line is what
    // triggers the repricing.
    QTest::keyClicks(f, "0.03");
    win->txt_gmf_name->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), win->txt_gmf_name);

    QStringList cells;
    for (int c = 5; c < 12; ++c)
        cells << win->table_qindan->item(0, c)->text();
    // At 0.03, the unit price without tax is 10 / 1.03 = 9.708738, the amount is 30.00 / 1.03 =
    // 29.13, and the tax is 30.00 − 29.13 = 0.87.
    QCOMPARE(cells, (QStringList{"3", "10.0", "30.00", "0.03", "9.708738", "29.13", "0.87"}));
    QCOMPARE(win->txt_jine_hs->text(), QString("30.00"));
    QCOMPARE(win->txt_jine_bhs->text(), QString("29.13"));
    QCOMPARE(win->txt_suie->text(), QString("0.87"));
    QCOMPARE(boxes->count(), 0);
}

// The label shows the rate × 100 with the fraction dropped. In double, 0.29 × 100 comes out just
// under 29, so the row expects 28% (likewise 0.57 and 0.58). Text that reads as no number leaves
// the label as it was, and there is no upper limit, so 12 gives 1200%.
void TstNavigation::rateLabel_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("label");
    QTest::newRow("0.13") << "0.13" << "13%";
    QTest::newRow("0.06") << "0.06" << "6%";
    QTest::newRow(".5") << ".5" << "50%";
    QTest::newRow("0") << "0" << "0%";
    QTest::newRow("0.29 truncates") << "0.29" << "28%";
    QTest::newRow("0.57 truncates") << "0.57" << "56%";
    QTest::newRow("0.58 truncates") << "0.58" << "57%";
    QTest::newRow("blanks around") << " 0.09 " << "9%";
    QTest::newRow("empty keeps") << "" << "1%";
    QTest::newRow("lone point keeps") << "." << "1%";
    QTest::newRow("0. reads as 0") << "0." << "0%";
    QTest::newRow("0.99") << "0.99" << "99%";
    QTest::newRow("set by the program, 12") << "12" << "1200%";
}

void TstNavigation::rateLabel()
{
    QFETCH(QString, text);
    // "1%" marks the label, so the rows where it must stay unchanged can be seen.
    win->lbl_suilv->setText("1%");
    win->txt_suilv->setText(text);
    QTEST(win->lbl_suilv->text(), "label");
    // The label shows the whole percentage.
    const QLabel *label = win->lbl_suilv;
    // This catches a label too narrow for long texts such as "1200%".
    QVERIFY(label->contentsRect().width() >= label->fontMetrics().horizontalAdvance(label->text()));
}

void TstNavigation::selectionOnEntry()
{
    // Focus starts on txt_kpr on the settings tab, so each click enters the field from elsewhere
    // and must select its whole text.
    for (QLineEdit *f : {win->txt_gmf_name, win->txt_suilv, win->txt_xsf_name}) {
        win->tabWidget->setCurrentIndex(3);
        win->txt_kpr->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), win->txt_kpr);
        f->setText("0.05");
        f->deselect();
        QTest::mouseClick(f, Qt::LeftButton, {}, QPoint(5, f->height() / 2));
        QTRY_COMPARE(f->selectedText(), QString("0.05"));
    }
    // Other fields do not select on entry.
    win->txt_gmf_suihao->setText("abc");
    win->txt_gmf_suihao->deselect();
    win->txt_gmf_suihao->setFocus(Qt::OtherFocusReason);
    // The short wait lets any queued selection happen, so the empty selection means none was made.
    QTest::qWait(20);
    QCOMPARE(win->txt_gmf_suihao->selectedText(), QString());
}

void TstNavigation::buyerTabFocus()
{
    win->txt_gmf_name->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), win->txt_gmf_name);
    win->tabWidget->setCurrentIndex(1);
    // Tab 1 takes no focus, so focus is unchanged at once and no retry is needed.
    QCOMPARE(QApplication::focusWidget(), win->txt_gmf_name);
    win->tabWidget->setCurrentIndex(2);
    // Switching to tab 2 puts focus on its search field txt_cha.
    QTRY_COMPARE(QApplication::focusWidget(), win->txt_cha);
    win->txt_gmf_name->setFocus();
    win->tabWidget->setCurrentIndex(0);
    QTRY_COMPARE(QApplication::focusWidget(), win->txt_gmf_name);
}

// A window that goes while the rate field holds a changed rate: the field loses its focus as the
// widgets are destroyed, and that must reach neither the filter's handling nor the window.
void TstNavigation::closingWithAChangedRate()
{
    QLineEdit *f = win->txt_suilv;
    f->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), f);
    // The text changes after focus has arrived, so the filter remembered the earlier text and 0.09
    // counts as a changed rate.
    f->setText("0.09");
    auto *filter = qobject_cast<txt_got_focus *>(win->monitorObj1.data());
    QVERIFY(filter);
    QSignalSpy changed(filter, &txt_got_focus::rateChanged);
    win.reset();
    // mod::window would otherwise point at the destroyed window. cleanup() then finds win already
    // empty.
    mod::window = nullptr;
    QCOMPARE(changed.count(), 0);
    QCOMPARE(boxes->count(), 0);
}

QTEST_MAIN(TstNavigation)
#include "tst_navigation.moc"
