// Start-up with a large product-code catalogue: constructing the main window (which fills the
// product-code table and the lookup lists) on a System.db of 200,000 codes, beside reading the
// same rows from SQLite alone, in one run. Target: the window within 3 times the bare read.

#include "catalogue/codes/database_setup.h"
#include "catalogue/codes/spxx_store.h"
#include "bench/timing.h"
#include "core/paths.h"
#include "core/state.h"
#include "mainwindow/gui/mainwin.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

constexpr int CODES = 200000;

void make_catalogue()
{
    ensure_database();
    auto db = open_system_db();
    db->begin();
    for (int i = 0; i < CODES; ++i) {
        spxx::Entry e;
        e.MC = QStringLiteral("商品名称%1号").arg(i);
        e.SL = QStringLiteral("0.13");
        e.GGXH = QStringLiteral("规格%1").arg(i % 97);
        e.JLDW = QStringLiteral("个");
        e.DJ = QString::number(1 + i % 500);
        e.SSFLBM = QStringLiteral("10701010100000%1").arg(i % 100000, 5, 10, QLatin1Char('0'));
        e.BMJC = QStringLiteral("简称");
        e.JM = QStringLiteral("SPMC");
        e.LSLBS = QStringLiteral("0");
        spxx::insert(*db, e);
    }
    db->commit();
}



} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir data;
    qputenv("APPDATA", data.path().toUtf8());
    QApplication app(argc, argv);
    make_catalogue();

    const double bare = best_of(3, [] {
        auto db = open_system_db();
        const spxx::Entries rows = spxx::select_all(*db);
        if (rows.size() != CODES)
            std::printf("unexpected row count %d\n", rows.size());
    });
    const double window = best_of(3, [] {
        MainWin w;
        w.show();
        QApplication::processEvents();
        if (mod::num_bianma != CODES)
            std::printf("unexpected catalogue size %d\n", mod::num_bianma);
    });
    std::printf("start-up with %d product codes: window %.0f ms, SQLite read alone %.0f ms, window/read %.1f "
                "(target 3); peak memory %.0f MB\n",
                CODES, window, bare, window / bare, peak_mib());
    return 0;
}
