// Start-up with a large product-code catalogue: the main window made and started as the program
// starts it (shown and painted first, then the product-code table filled and the lookup lists
// built) on a System.db of 200,000 codes, beside reading the same rows from SQLite alone, in one
// run. Target: the whole start-up within 1.5 times the bare read, the window painted before the
// product-code table is filled.

#include "bench/big_catalogue.h"
#include "bench/timing.h"
#include "catalogue/codes/spxx_store.h"
#include "core/state.h"
#include "core/system_db.h"
#include "mainwindow/gui/mainwin.h"
#include "mainwindow/gui/startup.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

constexpr int CODES = 200000;
constexpr int RUNS = 5;

// Notes the first paint of any widget.
class FirstPaint : public QObject
{
public:
    explicit FirstPaint(const QElapsedTimer &clock) : m_clock(clock) {}
    double at = -1;               // ms on the clock
    int rowsWhenPainted = -1;     // product-code rows filled at that moment
    QTableWidget *table = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (at < 0 && event->type() == QEvent::Paint && watched->isWidgetType()) {
            at = m_clock.nsecsElapsed() / 1e6;
            int filled = 0;
            if (table)
                while (filled < table->rowCount() && table->item(filled, 0))
                    ++filled;
            rowsWhenPainted = filled;
        }
        return false;
    }

private:
    const QElapsedTimer &m_clock;
};

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir data;
    qputenv("APPDATA", data.path().toUtf8());
    prepare_platform();
    QApplication app(argc, argv);
    bigcatalogue::make(CODES);

    auto read_alone = [] {
        auto db = open_system_db();
        const spxx::Entries rows = spxx::select_all(*db);
        if (rows.size() != CODES)
            std::printf("unexpected row count %d\n", rows.size());
    };
    double bare = 1e300;
    double window = 1e300;
    double firstWindow = 0; // the first run, the only one that finds no memory an earlier run left
    double painted = 0;
    int rowsWhenPainted = -1;
    // The read alone and the window take turns, five rounds, each the best of its own: a slow
    // spell of the machine weighs on both alike.
    for (int run = 0; run < RUNS; ++run) {
        bare = std::min(bare, best_of(1, read_alone));
        QElapsedTimer clock;
        FirstPaint paint(clock);
        app.installEventFilter(&paint);
        clock.start();
        auto w = std::make_unique<MainWin>(MainWin::Catalogue::AfterShow);
        paint.table = w->table_bianma;
        start_window(*w, QString());
        const double whole = clock.nsecsElapsed() / 1e6;
        if (run == 0)
            firstWindow = whole;
        app.removeEventFilter(&paint);
        if (mod::num_bianma != CODES || w->table_bianma->rowCount() != CODES)
            std::printf("unexpected catalogue size %d\n", mod::num_bianma);
        if (whole < window) {
            window = whole;
            painted = paint.at;
            rowsWhenPainted = paint.rowsWhenPainted;
        }
    }
    std::printf("start-up with %d product codes: window %.0f ms, SQLite read alone %.0f ms, window/read %.1f "
                "(target 1.5); window painted at %.0f ms with %d codes in the table (target: before the table is "
                "filled); peak memory %.0f MB; the first of the %d windows %.0f ms\n",
                CODES, window, bare, window / bare, painted, rowsWhenPainted, peak_mib(), RUNS, firstWindow);
    return 0;
}
