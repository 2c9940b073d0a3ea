// The two cell-editing delegates, driven by real mouse and key events on an offscreen table:
// which columns open an editor, what a commit writes, and the table's key filter.

#include "list_fixture.h"
#include "salelist/gui/delegates.h"

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QValidator>
#include <QtTest>

enum class EditorKind { None, Text, Number };
Q_DECLARE_METATYPE(EditorKind)

class TstDelegates : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void editorPerColumn_data();
    void editorPerColumn();
    void commit_data();
    void commit();
    void equalNumberChangesNothing();
    void emptyNumberKeepsOldValue();
    void escapeRestoresKeyFilter();
    void enterKeyWithTheTableFilter();
    void keysOpenNoEditor_data();
    void keysOpenNoEditor();
    void returnOfferedToDelegate();

private:
    QLineEdit *openEditor() const;
    QLineEdit *doubleClick(int row, int column);
    void commitWith(QLineEdit *editor, int key = Qt::Key_Return);

    std::unique_ptr<ListFixture> f;
};

void TstDelegates::init()
{
    f = std::make_unique<ListFixture>();
    f->w->tabWidget->setCurrentWidget(f->w->tab_qindan);
    f->w->show();
    QVERIFY(QTest::qWaitForWindowExposed(f->w.get()));
    f->w->fill_qindantable(three_rows());
}

void TstDelegates::cleanup()
{
    f.reset();
}

QLineEdit *TstDelegates::openEditor() const
{
    for (QLineEdit *e : f->table()->viewport()->findChildren<QLineEdit *>())
        if (e->isVisible())
            return e;
    return nullptr;
}

QLineEdit *TstDelegates::doubleClick(int row, int column)
{
    QTableWidget *t = f->table();
    const QPoint at = t->visualItemRect(t->item(row, column)).center();
    // The widget form of mouseDClick sends the double-click alone; a real one follows a click.
    QTest::mouseClick(t->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(t->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QCoreApplication::processEvents();
    return openEditor();
}

void TstDelegates::commitWith(QLineEdit *editor, int key)
{
    QTest::keyClick(editor, Qt::Key(key));
    // The commit after Return is queued, the editor goes later.
    QTRY_VERIFY(!openEditor());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TstDelegates::editorPerColumn_data()
{
    QTest::addColumn<bool>("taxIncluded");
    QTest::addColumn<int>("column");
    QTest::addColumn<EditorKind>("kind");
    const auto N = EditorKind::None, T = EditorKind::Text, D = EditorKind::Number;
    const QList<EditorKind> with{N, T, T, T, T, D, D, N, N, N, N, N};
    const QList<EditorKind> without{N, T, T, T, T, D, N, N, N, D, N, N};
    for (int c = 0; c < 12; ++c) {
        QTest::addRow("with tax, column %d", c) << true << c << with.at(c);
        QTest::addRow("without tax, column %d", c) << false << c << without.at(c);
    }
}

void TstDelegates::editorPerColumn()
{
    QFETCH(bool, taxIncluded);
    QFETCH(int, column);
    QFETCH(EditorKind, kind);
    f->w->install_qindan_delegate(taxIncluded);

    QLineEdit *editor = doubleClick(1, column);
    if (kind == EditorKind::None) {
        QVERIFY(!editor);
        QVERIFY(f->filterInstalled());
        return;
    }
    QVERIFY(editor);
    QCOMPARE(editor->styleSheet(), QStringLiteral("QLineEdit {border: None;}"));
    QCOMPARE(editor->geometry(), f->table()->visualItemRect(f->table()->item(1, column)));
    QCOMPARE(editor->text(), f->table()->item(1, column)->text());
    // While the editor is open, Return, Enter and F5 do not reach the table's key handling.
    QVERIFY(!f->filterInstalled());
    QCOMPARE(editor->validator() != nullptr, kind == EditorKind::Number);
    if (kind == EditorKind::Number) {
        // No minus sign and no fifth decimal.
        editor->clear();
        QTest::keyClicks(editor, QStringLiteral("-12.34567"));
        QCOMPARE(editor->text(), QStringLiteral("12.3456"));
    }
    commitWith(editor);
    QVERIFY(f->filterInstalled());
    // Validators go with their editors.
    QVERIFY(f->table()->itemDelegate()->findChildren<QValidator *>().isEmpty());
}

void TstDelegates::commit_data()
{
    QTest::addColumn<bool>("taxIncluded");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("row0"); // columns 1 to 11 after the commit
    QTest::addColumn<QString>("totals");

    QTest::newRow("quantity with a trailing point") << true << 5 << "12."
        << "钢笔|1060105010000000000|A4|支|12.0|10.0|120.00|0.13|8.849558|106.19|13.81" << "289.93|265.16|24.77";
    QTest::newRow("quantity as a fraction") << true << 5 << ".5"
        << "钢笔|1060105010000000000|A4|支|0.5|10.0|5.00|0.13|8.849558|4.42|0.58" << "174.93|163.39|11.54";
    QTest::newRow("a million stays plain") << true << 6 << "1000000"
        << "钢笔|1060105010000000000|A4|支|3|1000000.0|3000000.00|0.13|884955.752212|2654867.26|345132.74"
        << "3000169.93|2655026.23|345143.70";
    QTest::newRow("price without tax") << false << 9 << "12.5"
        << "钢笔|1060105010000000000|A4|支|3|14.127|42.380|0.13|12.5|37.5|4.88" << "224.40|207.43|16.97";
    QTest::newRow("item name") << true << 1 << "Pen 2 "
        << "Pen 2 |1060105010000000000|A4|支|3|10.0|30.00|0.13|8.849558|26.55|3.45" << "199.93|185.52|14.41";
    QTest::newRow("empty unit") << true << 4 << ""
        << "钢笔|1060105010000000000|A4||3|10.0|30.00|0.13|8.849558|26.55|3.45" << "199.93|185.52|14.41";
}

void TstDelegates::commit()
{
    QFETCH(bool, taxIncluded);
    QFETCH(int, column);
    QFETCH(QString, typed);
    QFETCH(QString, row0);
    QFETCH(QString, totals);
    f->setTaxIncluded(taxIncluded);
    f->w->fill_qindantable(three_rows());
    f->w->install_qindan_delegate(taxIncluded);

    QLineEdit *editor = doubleClick(0, column);
    QVERIFY(editor);
    editor->selectAll();
    QTest::keyClick(editor, Qt::Key_Delete);
    QTest::keyClicks(editor, typed);
    commitWith(editor);
    QCOMPARE(f->rowText(0, 1), row0);
    QCOMPARE(f->totals(), totals);
    QVERIFY(f->filterInstalled());
    QVERIFY(!f->table()->signalsBlocked());
}

void TstDelegates::equalNumberChangesNothing()
{
    // The same quantity committed again: the cell keeps its text and nothing is re-priced.
    QSignalSpy changed(f->table(), &QTableWidget::cellChanged);
    QLineEdit *editor = doubleClick(0, 5);
    QVERIFY(editor);
    editor->setText(QStringLiteral("3.0"));
    commitWith(editor);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(f->table()->item(0, 5)->text(), QStringLiteral("3"));
}

void TstDelegates::emptyNumberKeepsOldValue()
{
    // The validator keeps Return from committing an empty number; a commit that still reaches
    // the delegate (focus moving away, for one) writes back what the editor opened with.
    auto *delegate = qobject_cast<ListCellDelegate *>(f->table()->itemDelegate());
    QVERIFY(delegate);
    QAbstractItemModel *model = f->table()->model();
    QLineEdit line;

    const QModelIndex quantity = model->index(0, 5);
    delegate->setEditorData(&line, quantity);
    QCOMPARE(line.text(), QStringLiteral("3"));
    line.setText(QString());
    QSignalSpy changed(f->table(), &QTableWidget::cellChanged);
    delegate->setModelData(&line, model, quantity);
    QCOMPARE(f->table()->item(0, 5)->text(), QStringLiteral("3"));
    QCOMPARE(changed.count(), 0);

    // A cell without an item stays without one.
    f->table()->setRowCount(4);
    const QModelIndex empty = model->index(3, 5);
    delegate->setEditorData(&line, empty);
    QCOMPARE(line.text(), QString());
    line.setText(QStringLiteral("."));
    delegate->setModelData(&line, model, empty);
    QVERIFY(!f->table()->item(3, 5));
    QCOMPARE(changed.count(), 0);
}

void TstDelegates::escapeRestoresKeyFilter()
{
    QLineEdit *editor = doubleClick(0, 6);
    QVERIFY(editor);
    QVERIFY(!f->filterInstalled());
    QTest::keyClicks(editor, QStringLiteral("5"));
    commitWith(editor, Qt::Key_Escape);
    // Nothing written, and Return, Enter and F5 work in the table again.
    QCOMPARE(f->rowText(0, 6, 7), QStringLiteral("10.0|30.00"));
    QVERIFY(f->filterInstalled());
}

void TstDelegates::enterKeyWithTheTableFilter()
{
    // With the main window's own key filter on the table, Return in an open editor commits and
    // does not move the current cell; once the edit is over, Return moves it again.
    f->table()->removeEventFilter(f->spy.get());
    f->w->install_filters();
    QTableWidget *t = f->table();

    QLineEdit *editor = doubleClick(0, 5);
    QVERIFY(editor);
    editor->setText(QStringLiteral("4"));
    commitWith(editor);
    QCOMPARE(t->item(0, 7)->text(), QStringLiteral("40.00"));
    QCOMPARE(t->currentColumn(), 5);

    editor = doubleClick(1, 5);
    QVERIFY(editor);
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    QCOMPARE(t->currentColumn(), 5);
    QTRY_VERIFY(!openEditor());

    editor = doubleClick(1, 6);
    QVERIFY(editor);
    commitWith(editor, Qt::Key_Escape);
    QTest::keyClick(t, Qt::Key_Return);
    QCOMPARE(t->currentRow(), 1);
    QCOMPARE(t->currentColumn(), 7);
}

void TstDelegates::keysOpenNoEditor_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("text");
    QTest::newRow("F2") << int(Qt::Key_F2) << QString();
    QTest::newRow("digit") << int(Qt::Key_7) << "7";
    QTest::newRow("letter") << int(Qt::Key_A) << "a";
    QTest::newRow("space") << int(Qt::Key_Space) << " ";
}

void TstDelegates::keysOpenNoEditor()
{
    QFETCH(int, key);
    QFETCH(QString, text);
    QTableWidget *t = f->table();
    t->setFocus();
    t->setCurrentCell(0, 5);
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(t, &press);
    QCoreApplication::processEvents();
    QVERIFY(!openEditor());
    QCOMPARE(t->item(0, 5)->text(), QStringLiteral("3"));
    QVERIFY(f->filterInstalled());
}

void TstDelegates::returnOfferedToDelegate()
{
    auto *delegate = qobject_cast<ListCellDelegate *>(f->table()->itemDelegate());
    QTableWidget *t = f->table();
    QStyleOptionViewItem option;
    auto offer = [&](int key) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        return delegate->editorEvent(&press, t->model(), option, t->currentIndex());
    };

    t->setCurrentCell(1, 3);
    QVERIFY(offer(Qt::Key_Return));
    QCOMPARE(t->currentColumn(), 4);
    QVERIFY(offer(Qt::Key_Enter));
    QCOMPARE(t->currentColumn(), 5);
    // Past the last column: the first column of the next row.
    t->setCurrentCell(1, 11);
    QVERIFY(offer(Qt::Key_Return));
    QCOMPARE(t->currentRow(), 2);
    QCOMPARE(t->currentColumn(), 0);
    // No current item: reported handled, nothing moves.
    t->setCurrentCell(-1, -1);
    QVERIFY(offer(Qt::Key_Return));
    QCOMPARE(t->currentRow(), -1);
    // Any other key is taken too.
    t->setCurrentCell(0, 1);
    QVERIFY(offer(Qt::Key_X));
    QCOMPARE(t->currentColumn(), 1);
}

QTEST_MAIN(TstDelegates)
#include "tst_delegates.moc"
