// Prices and fills a list of 100,000 rows: the time of the pure pricing, of the whole table
// fill (pricing included) on a shown main window, and their ratio.

#include "bench/timing.h"
#include "core/state.h"
#include "mainwindow/gui/mainwin.h"
#include "salelist/pricing.h"

#include <QApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int ROWS = 100000;

ListRows make_list()
{
    ListRows rows;
    rows.reserve(ROWS);
    for (int i = 0; i < ROWS; ++i) {
        // Quantities cycle through 1 to 997; for example, i = 1000 gives 1 + 1000 % 997 = 4.
        const QString quantity = QString::number(1 + i % 997);
        // The whole part cycles through 1 to 313 and the cents are padded to two digits; for
        // example, i = 5 gives "6.05".
        const QString price = QStringLiteral("%1.%2").arg(1 + i % 313).arg(i % 100, 2, 10, QLatin1Char('0'));
        rows << ListRow{QStringLiteral("-"), QStringLiteral("商品%1").arg(i % 5000), QStringLiteral("1060105010000000000"),
                        QStringLiteral("规格%1").arg(i % 37), QStringLiteral("个"), quantity, price, 0, 0,
                        QStringLiteral("0.13"), 0, 0, 0};
    }
    return rows;
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir data;
    // APPDATA is pointed at a temporary directory before QApplication and the window are made, so
    // whatever they write lands there and is removed with it.
    qputenv("APPDATA", data.path().toUtf8());
    QApplication app(argc, argv);
    const ListRows rows = make_list();

    for (salelist::Mode mode : {salelist::Mode::TaxIncluded, salelist::Mode::TaxExcluded}) {
        const bool included = mode == salelist::Mode::TaxIncluded;
        // Only the shortest of five pricings counts, and its result is thrown away.
        const double pure = best_of(5, [&] { salelist::price_list(rows, mode); });

        MainWin w;
        mod::window = &w;
        (included ? w.radio_djlx_hs : w.radio_djlx_bhs)->setChecked(true);
        w.tabWidget->setCurrentWidget(w.tab_qindan);
        w.show();
        // The events of show() are handled first, so the first paint stays out of the fill time.
        QApplication::processEvents();
        const double fill = best_of(3, [&] {
            w.fill_qindantable(rows);
            // The repaint after the fill is handled inside the timed work, so it counts as part of
            // the fill.
            QApplication::processEvents();
        });
        std::printf("pricing %d rows (%s): pure pricing %.1f ms, table fill %.1f ms, fill/pricing %.1f\n", ROWS,
                    included ? "prices with tax" : "prices without tax", pure, fill, fill / pure);
        // mod::window is cleared before w is destroyed at the end of the iteration.
        mod::window = nullptr;
    }
    return 0;
}
