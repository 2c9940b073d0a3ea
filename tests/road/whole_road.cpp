/*
 * Drives a generated sales list through the real main window, one stage at a time, and times each
 * stage into m_times. generate writes the workbook and computes m_facts from the generated lines
 * alone. It then rebuilds System.db through run_sql with only the first half of the catalogue;
 * complete_catalogue adds the second half later. make_window must come after generate, because it
 * sets up the database and reads the catalogue, and before every clicking stage, because those
 * dereference m_window. wait_until pumps the event loop while the list is read, and also records
 * the longest stretch the loop was starved.
 */
#include "road/whole_road.h"

#include "buyers/buyer_fixture.h"
#include "catalogue/codes/database_setup.h"
#include "core/errors.h"
#include "core/paths.h"
#include "core/state.h"
#include "support/big_list.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <atomic>
#include <memory>
#include <vector>

namespace road {

namespace {

// Item numbers past NAMES reuse a name and tell it apart by the specification: item 10003 gets
// name 3 and 2型.
constexpr int NAMES = 10000;

double ms_since(const QElapsedTimer &t)
{
    return t.nsecsElapsed() / 1e6;
}

double ms_between(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b)
{
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// The lines of the list. About one row in four repeats an earlier item, so merging has work to
// do; quantities are whole numbers and prices whole cents, so every amount with tax is exact.
std::vector<biglist::Line> make_lines(int rows, const QStringList &names, ListFacts &facts)
{
    const QStringList units{"个", "米", "千克", "箱", "套"};
    std::vector<biglist::Line> lines;
    lines.reserve(size_t(rows));
    QSet<int> items;
    for (int i = 0; i < rows; ++i) {
        // Every fourth row takes (i*7919) % (i+1), which is at most i, so it usually repeats an
        // earlier item. For i=3, 23757 % 4 = 1, so row 3 repeats item 1. The qint64 keeps the
        // product from overflowing on large row counts.
        const int item = (i % 4 == 3) ? int((qint64(i) * 7919) % (i + 1)) : i;
        const int quantity = 1 + i % 9;
        // Prices run from 100 to 3999 cents.
        const int priceCents = 100 + (item * 37) % 3900;
        // Name and specification together tell the items apart.
        lines.push_back({names[item % NAMES], QStringLiteral("%1型").arg(item / NAMES + 1),
                         units[(item / 7) % units.size()], double(quantity), priceCents / 100.0});
        facts.units += quantity;
        facts.withTaxCents += qint64(quantity) * priceCents;
        if (!items.contains(item)) {
            items.insert(item);
            // This counts distinct items, not rows, whose name index lies in the half that
            // generate writes to the catalogue at start.
            if (item % NAMES < NAMES / 2)
                ++facts.itemsCodedAtStart;
        }
    }
    facts.lines = rows;
    facts.items = items.size();
    return lines;
}

// Runs the statements on System.db in one transaction through a connection of its own.
QString run_sql(const QList<QVariantList> &statements)
{
    QString error;
    {
        // The connection has its own name and lives in an inner scope, so the QSqlDatabase object
        // is gone before removeDatabase is called.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("road"));
        db.setDatabaseName(fixture::db_path());
        if (!db.open())
            error = db.lastError().text();
        else if (!db.transaction())
            error = db.lastError().text();
        // Each statement is a list whose first element is the SQL and whose remaining elements are
        // positional bind values. The first error stops the loop.
        for (const QVariantList &s : statements) {
            if (!error.isEmpty())
                break;
            QSqlQuery q(db);
            if (!q.prepare(s.first().toString())) {
                error = q.lastError().text();
                break;
            }
            for (int i = 1; i < s.size(); ++i)
                q.addBindValue(s.at(i));
            if (!q.exec())
                error = s.first().toString() + QStringLiteral(": ") + q.lastError().text();
        }
        // The transaction is committed only when every statement succeeded. Otherwise it is closed
        // uncommitted and the error text is returned.
        if (error.isEmpty() && !db.commit())
            error = db.lastError().text();
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("road"));
    return error;
}

QList<QVariantList> catalogue_rows(int from, int to)
{
    const QStringList names = biglist::catalogue_names(NAMES);
    QList<QVariantList> rows;
    // Row i carries catalogue name i, catalogue code i and its own number. This matches the codeOf
    // entries that generate builds.
    for (int i = from; i < to; ++i)
        rows << fixture::spxx_row(names[i], biglist::catalogue_code(i), QString::number(i));
    return rows;
}

// Runs the event loop until `done` holds or `timeoutMs` have passed, and measures the longest
// time the loop did not get to run meanwhile. False on a timeout.
bool wait_until(const std::function<bool()> &done, int timeoutMs, double *longestStall)
{
    // A 1 ms timer both polls `done` and measures the gap between ticks. A gap much longer than 1
    // ms means the loop was blocked for that long.
    QElapsedTimer total, sinceTick;
    total.start();
    sinceTick.start();
    double stall = 0;
    QEventLoop loop;
    QTimer tick;
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, &loop, [&] {
        stall = std::max(stall, ms_since(sinceTick));
        sinceTick.restart();
        if (done() || total.elapsed() > timeoutMs)
            loop.quit();
    });
    tick.start();
    loop.exec();
    if (longestStall)
        *longestStall = stall;
    // done() is evaluated again, so a finish that lands on the same tick as the timeout still
    // counts as success.
    return done();
}

} // namespace

WholeRoad::WholeRoad(const QString &folder, int rows) : m_folder(folder), m_rows(rows) {}

WholeRoad::~WholeRoad()
{
    m_window.reset();
    // The window is destroyed first and the global pointer is cleared afterwards.
    mod::window = nullptr;
}

QString WholeRoad::list_path() const
{
    return QDir(m_folder).filePath(QStringLiteral("销售清单.xlsx"));
}

QString WholeRoad::out_dir() const
{
    return QDir(m_folder).filePath(QStringLiteral("out"));
}

QString WholeRoad::generate()
{
    QElapsedTimer t;
    t.start();
    // Resetting the facts lets generate run again without counts piling up.
    m_facts = ListFacts();
    const QStringList names = biglist::catalogue_names(NAMES);
    for (int i = 0; i < NAMES; ++i)
        m_facts.codeOf.insert(names[i], biglist::catalogue_code(i));
    try {
        biglist::write_list(list_path(), biglist::Layout::bz, make_lines(m_rows, names, m_facts));
    } catch (const AppError &e) {
        return e.message();
    }
    if (!QDir().mkpath(out_dir()))
        return QStringLiteral("cannot make ") + out_dir();
    // Deleting the database and the settings file gives every run the same fresh start as a first
    // launch.
    QFile::remove(fixture::db_path());
    QFile::remove(datafile(QStringLiteral("Kelvoconfig.ini")));
    // Only the first half of the names is written now; complete_catalogue adds the second half.
    const QString error = run_sql(QList<QVariantList>{fixture::create_spxx(), fixture::create_khxx()}
                                  + catalogue_rows(0, NAMES / 2));
    m_times.generate = ms_since(t);
    return error;
}

void WholeRoad::make_window()
{
    QElapsedTimer t;
    t.start();
    // As start-up does: the missing tables first, then the window reads the catalogue.
    try {
        ensure_database();
    } catch (const AppError &e) {
        qWarning("database not set up: %s", qPrintable(e.message()));
    }
    m_window = std::make_unique<MainWin>();
    // This publishes the window through the module-wide pointer, which the destructor clears
    // again.
    mod::window = m_window.get();
    MainWin &w = *m_window;
    w.show();
    w.install_filters();
    if (!QTest::qWaitForWindowExposed(&w))
        qWarning("the main window was not exposed");
    m_times.window = ms_since(t);

    w.radio_excel_bz->setChecked(true);
    w.radio_djlx_hs->setChecked(true);
    w.chkBox_same->setChecked(true);
    w.txt_suilv->setText(QStringLiteral("0.13"));
    w.cmb_xiane->setCurrentIndex(0);
}

bool WholeRoad::open_list(int timeoutMs)
{
    MainWin &w = *m_window;
    m_dialogs.answer(list_path());
    QElapsedTimer t;
    t.start();
    QTest::mouseClick(w.cmd_open_qindan, Qt::LeftButton);
    // The moment the reader hands its rows over, taken in the reader's thread. A reader reads
    // far longer than the click takes to return, so the connection is made in time.
    // It is shared with the connection, which may outlive this call when the wait times out.
    const auto handedOver = std::make_shared<std::atomic<qint64>>(-1);
    // The connection is made only if the running worker is a ReaderWorker; otherwise handedOver
    // stays -1 and read and fill report -1. DirectConnection runs the lambda in the reader's
    // thread, which is why the value is atomic.
    if (auto *reader = qobject_cast<ReaderWorker *>(w._thread.data()))
        QObject::connect(
            reader, &ReaderWorker::update_date, reader, [handedOver, t] { *handedOver = t.nsecsElapsed(); },
            Qt::DirectConnection);
    // The reader hands its rows over before it ends: once no worker is left, they are filled.
    const bool done = wait_until([&w] { return w._thread.isNull(); }, timeoutMs, &m_times.longestStall);
    m_times.openRead = ms_since(t);
    const qint64 at = *handedOver;
    // For example, if the handover came at 800 ms and the whole wait took 1000 ms, read is 800 and
    // fill is 200.
    m_times.read = at < 0 ? -1 : at / 1e6;
    m_times.fill = at < 0 ? -1 : m_times.openRead - m_times.read;
    return done;
}

QString WholeRoad::complete_catalogue()
{
    return run_sql(catalogue_rows(NAMES / 2, NAMES));
}

void WholeRoad::code_list()
{
    QElapsedTimer t;
    t.start();
    QTest::mouseClick(m_window->cmd_fuma, Qt::LeftButton);
    m_times.code = ms_since(t);
}

void WholeRoad::reprice(const QString &rate)
{
    QLineEdit *field = m_window->txt_suilv;
    m_window->activateWindow();
    field->setFocus();
    // The wait for focus is capped at 2 s, and the typing goes ahead even if focus never arrives.
    if (!QTest::qWaitFor([field] { return QApplication::focusWidget() == field; }, 2000))
        qWarning("the tax-rate field did not get the focus");
    // Selecting all first makes the typed rate replace the old text instead of being appended.
    field->selectAll();
    QTest::keyClicks(field, rate);
    QElapsedTimer t;
    t.start();
    // Only the Return key is timed, because that is the key that triggers the re-pricing.
    QTest::keyClick(field, Qt::Key_Return);
    m_times.reprice = ms_since(t);
}

void WholeRoad::export_list()
{
    MainWin &w = *m_window;
    w.txt_gmf_name->setText(buyer_name());
    w.txt_gmf_suihao->setText(QStringLiteral("91310000123456789X"));
    w.txt_gmf_dizi->setText(QStringLiteral("上海市 021-12345678"));
    w.txt_gmf_zhanghao->setText(QStringLiteral("工商银行 6222000011112222"));
    w.txt_xsf_name->setText(QStringLiteral("销售方公司"));
    w.txt_xsf_suihao->setText(QStringLiteral("91110000000000000A"));
    w.txt_kpr->setText(QStringLiteral("张三"));
    w.txt_input_xml->setText(out_dir());

    // The answers are used in order: the first for the confirmation, the second for the closing
    // question.
    m_boxes.answer(QStringLiteral("继续导出"));
    m_boxes.answer(QStringLiteral("退出"));
    const int before = m_boxes.count();
    const auto start = std::chrono::steady_clock::now();
    QTest::mouseClick(w.cmd_output_xml, Qt::LeftButton);
    const auto end = std::chrono::steady_clock::now();
    const QList<AskedBox> &asked = m_boxes.asked();
    // Each box records when it was asked. With exactly two new boxes the click splits into three
    // spans; with any other count the whole click is booked as exportPlan.
    if (asked.size() == before + 2) {
        m_times.exportPlan = ms_between(start, asked.at(before).when);
        m_times.exportFiles = ms_between(asked.at(before).when, asked.at(before + 1).when);
        m_times.exportEnd = ms_between(asked.at(before + 1).when, end);
    } else {
        m_times.exportPlan = ms_between(start, end);
    }
}

} // namespace road
