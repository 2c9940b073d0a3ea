#pragma once
// A main window for the buyer-tab tests, made after the fixture database is written, with the
// helpers that read the buyer table back.

#include "buyerfixture.h"
#include "core/paths.h"
#include "core/state.h"
#include "mainwindow/gui/mainwin.h"

#include <QFile>
#include <QTableWidget>
#include <memory>

namespace buyerwin {

// Fresh data folder and module state for the next test.
inline void reset()
{
    fixture::remove_db();
    QFile::remove(datafile(QStringLiteral("Kelvoconfig.ini")));
    mod::is_refreshtable = false;
    mod::is_khxxAdd.clear();
    mod::mc_modify.clear();
}

inline std::unique_ptr<MainWin> make()
{
    auto w = std::make_unique<MainWin>();
    mod::window = w.get();
    return w;
}

// Column 0 of every row, "<none>" where a row has no cell.
inline QStringList column0(const QTableWidget *t)
{
    QStringList out;
    for (int r = 0; r < t->rowCount(); ++r)
        out << (t->item(r, 0) ? t->item(r, 0)->text() : QStringLiteral("<none>"));
    return out;
}

inline QStringList row_of(const QTableWidget *t, int row)
{
    QStringList out;
    for (int c = 0; c < t->columnCount(); ++c)
        out << (t->item(row, c) ? t->item(row, c)->text() : QStringLiteral("<none>"));
    return out;
}

inline int items_in(const QTableWidget *t)
{
    int n = 0;
    for (int r = 0; r < t->rowCount(); ++r)
        for (int c = 0; c < t->columnCount(); ++c)
            n += t->item(r, c) != nullptr;
    return n;
}

} // namespace buyerwin
