// Codes a list of 100,000 rows against a catalogue of 10,000 entries: the time of the look-ups
// alone, of 赋码 on a shown main window (the reload of the catalogue and the table writes
// included), and the table fill of the same list as the reference of what feels immediate.

#include "bench/timing.h"
#include "catalogue/codes/lookup_lists.h"
#include "catalogue/codes/name_index.h"
#include "coding/gui/fuma.h"
#include "core/gui/msgbox.h"
#include "core/state.h"
#include "core/system_db.h"
#include "mainwindow/gui/mainwin.h"

#include <QApplication>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int ROWS = 100000;
constexpr int ENTRIES = 10000;

QString code_of(int i)
{
    return QStringLiteral("30704010000%1").arg(i, 8, 10, QLatin1Char('0'));
}

void write_catalogue()
{
    auto db = open_system_db();
    QSqlQuery(db->db()).exec(QStringLiteral("CREATE TABLE SPXX (MC TEXT, SL TEXT, GGXH TEXT, JLDW TEXT, DJ TEXT, "
                                            "SSFLBM TEXT, BMJC TEXT, JM TEXT, YHZCLX TEXT, LSLBS TEXT, YHZC TEXT)"));
    db->begin();
    QSqlQuery q(db->db());
    q.prepare(QStringLiteral("INSERT INTO SPXX (MC, SSFLBM) VALUES (?, ?)"));
    for (int i = 0; i < ENTRIES; ++i) {
        q.addBindValue(QStringLiteral("商品%1").arg(i));
        q.addBindValue(code_of(i));
        q.exec();
    }
    db->commit();
}

// Item names: most in the catalogue (some with blanks around), every tenth one not.
ListRows make_list()
{
    ListRows rows;
    rows.reserve(ROWS);
    for (int i = 0; i < ROWS; ++i) {
        const QString name = i % 10 == 9 ? QStringLiteral("无此商品%1").arg(i)
                                         : QStringLiteral(" 商品%1　").arg((i * 7) % ENTRIES);
        rows << ListRow{QStringLiteral("-"), name, QString(), QStringLiteral("规格"), QStringLiteral("个"),
                        QString::number(1 + i % 97), QStringLiteral("9.5"), 0, 0, QStringLiteral("0.13"), 0, 0, 0};
    }
    return rows;
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir data;
    qputenv("APPDATA", data.path().toUtf8());
    QApplication app(argc, argv);
    set_box_runner([](QMessageBox &) -> QAbstractButton * { return nullptr; });
    write_catalogue();
    const ListRows rows = make_list();

    MainWin w;
    mod::window = &w;
    w.tabWidget->setCurrentWidget(w.tab_qindan);
    w.show();
    QApplication::processEvents();

    const CatalogueCopy catalogue = catalogue_copy();
    QStringList names;
    for (const ListRow &r : rows)
        names << r.at(1).toString();
    int found = 0;
    const double lookups = best_of(5, [&] {
        const codes::NameIndex index(catalogue);
        found = 0;
        for (const QString &n : names)
            found += !index.code_for(n).isEmpty();
    });
    const double fill = best_of(3, [&] {
        w.fill_qindantable(rows);
        QApplication::processEvents();
    });
    const double coding = best_of(3, [&] {
        fuma(&w, *w.qindan(), w.workers());
        QApplication::processEvents();
    });
    std::printf("coding %d rows against %d entries (%d found): look-ups %.1f ms, 赋码 %.1f ms, "
                "table fill %.1f ms, 赋码/fill %.2f\n",
                ROWS, catalogue.count, found, lookups, coding, fill, coding / fill);
    mod::window = nullptr;
    return 0;
}
