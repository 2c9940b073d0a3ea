// Long work on the main window leaves the window live: the list fill, 赋码, re-pricing and 刷新
// let the event loop run while they work, and what it delivers meanwhile (here: the rows of a
// reader) waits until the work has ended, so the handler's caller still finds the whole result.
// Start-up paints the window before it fills the product-code table. The slices are made as
// short as they go, so that the event loop gets its turn however fast the machine is.
#include "catalogue/codes/lookup_lists.h"
#include "codes/fixture.h"
#include "core/gui/slices.h"
#include "core/state.h"
#include "mainwindow/gui/startup.h"
#include "salelist/list_fixture.h"
#include "support/scripted.h"
#include "support/table_cells.h"

#include <QPushButton>
#include <QtTest>

#include <functional>

namespace {

constexpr int ROWS = 300;
// More entries than the catalogue read hands over in one batch.
constexpr int CODES = 10000;

QString name_of(int i)
{
    return QStringLiteral("商品%1").arg(i);
}

QString code_of(int i)
{
    return QStringLiteral("10%1").arg(i, 17, 10, QLatin1Char('0'));
}

void write_catalogue(int entries)
{
    QList<QVariantList> sql{fixture::create_spxx(), {QStringLiteral("BEGIN")}};
    for (int i = 0; i < entries; ++i)
        sql << fixture::spxx_row(name_of(i), code_of(i), QString::number(i));
    sql << QVariantList{QStringLiteral("COMMIT")};
    fixture::sql(sql);
}

ListRows long_list()
{
    ListRows rows;
    for (int i = 0; i < ROWS; ++i)
        rows << list_row(name_of(i * 2), QString::number(1 + i % 9), QStringLiteral("10"));
    return rows;
}

// Notes, for any widget, whether it was painted and what the product-code table held then.
class PaintWatch : public QObject
{
public:
    QTableWidget *table = nullptr;
    int itemsAtFirstPaint = -1;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (itemsAtFirstPaint < 0 && event->type() == QEvent::Paint && watched->isWidgetType())
            itemsAtFirstPaint = tablecells::items_in(table);
        return false;
    }
};

} // namespace

class TstLongWork : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void liveAndWhole_data();
    void liveAndWhole();
    void startupPaintsBeforeTheCatalogue();
};

void TstLongWork::init()
{
    fixture::remove_db();
    publish_catalogue({}, {});
    slices::set_slice_ms(0);
}

void TstLongWork::cleanup()
{
    slices::set_slice_ms(slices::SLICE_MS);
}

using Step = std::function<void(ListFixture &)>;
Q_DECLARE_METATYPE(Step)

void TstLongWork::liveAndWhole_data()
{
    QTest::addColumn<Step>("step");
    QTest::addColumn<QString>("codeOfRow1"); // column 2 of row 1 after the step
    QTest::addColumn<QString>("rateOfRow1"); // column 8
    QTest::newRow("list fill") << Step([](ListFixture &f) { f.w->fill_qindantable(long_list()); })
                               << "1060105010000000000" << "0.13";
    QTest::newRow("赋码") << Step([](ListFixture &f) { QTest::mouseClick(f.w->cmd_fuma, Qt::LeftButton); })
                        << code_of(2) << "0.13";
    QTest::newRow("re-pricing") << Step([](ListFixture &f) {
        f.w->txt_suilv->setText(QStringLiteral("0.09"));
        f.w->refresh_suilv();
    }) << "1060105010000000000" << "0.09";
    QTest::newRow("刷新") << Step([](ListFixture &f) { QTest::mouseClick(f.w->cmd_spbm_refresh, Qt::LeftButton); })
                        << "1060105010000000000" << "0.13";
}

void TstLongWork::liveAndWhole()
{
    QFETCH(Step, step);
    QFETCH(QString, codeOfRow1);
    QFETCH(QString, rateOfRow1);
    write_catalogue(CODES);
    ScriptedBoxes boxes;
    ListFixture f;
    QTableWidget *t = f.table();
    if (QTest::currentDataTag() != QLatin1String("list fill"))
        f.w->fill_qindantable(long_list());

    // A timer that runs during the step delivers a reader's rows, as a reader that ends meanwhile
    // would.
    int ticks = 0;
    QTimer tick;
    tick.setInterval(0);
    connect(&tick, &QTimer::timeout, [&] {
        if (++ticks == 1)
            f.w->fill_qindantable({list_row(QStringLiteral("后来"), QStringLiteral("1"), QStringLiteral("1"))});
    });
    tick.start();
    step(f);
    tick.stop();
    QVERIFY2(ticks > 0, "the event loop did not run during the step");

    // The step's result is whole when it returns; the rows delivered meanwhile are not in it.
    QCOMPARE(t->rowCount(), ROWS);
    QCOMPARE(t->item(1, salelist::C_BM)->text(), codeOfRow1);
    QCOMPARE(t->item(1, salelist::C_SUILV)->text(), rateOfRow1);
    QCOMPARE(tablecells::items_in(t), ROWS * salelist::COLUMNS);
    // They come once it has ended.
    QTRY_COMPARE(t->rowCount(), 1);
    QCOMPARE(t->item(0, salelist::C_MC)->text(), QStringLiteral("后来"));
}

void TstLongWork::startupPaintsBeforeTheCatalogue()
{
    write_catalogue(CODES);
    ScriptedBoxes boxes;
    PaintWatch watch;
    MainWin w(MainWin::Catalogue::AfterShow);
    mod::window = &w;
    watch.table = w.table_bianma;
    // Made, not yet filled.
    QCOMPARE(tablecells::items_in(w.table_bianma), 0);
    QCOMPARE(mod::num_bianma, 0);

    qApp->installEventFilter(&watch);
    start_window(w, QString());
    qApp->removeEventFilter(&watch);
    mod::window = nullptr;

    QCOMPARE(watch.itemsAtFirstPaint, 0);
    QCOMPARE(boxes.count(), 0);
    QCOMPARE(w.table_bianma->rowCount(), CODES);
    QStringList names;
    for (int i = 0; i < CODES; ++i)
        names << name_of(i);
    QCOMPARE(tablecells::column0(w.table_bianma), names);
    QCOMPARE(w.table_bianma->item(CODES - 1, 5)->text(), code_of(CODES - 1));
    QCOMPARE(mod::bianma_name, names);
    QCOMPARE(mod::num_bianma, CODES);
    QVERIFY(w.cmd_spbm_del->isEnabled());
}

QTEST_MAIN(TstLongWork)
#include "tst_long_work.moc"
