#pragma once
// What a test reads back from a QTableWidget: texts by row or column, and how many cells hold
// an item at all ("<none>" stands for a cell without one).

#include <QStringList>
#include <QTableWidget>

namespace tablecells {

// Column 0 of every row, "<none>" where a row has no cell.
inline QStringList column0(const QTableWidget *t)
{
    QStringList out;
    for (int r = 0; r < t->rowCount(); ++r)
        out << (t->item(r, 0) ? t->item(r, 0)->text() : QStringLiteral("<none>"));
    return out;
}

// Every column of one row, "<none>" where the row has no cell.
inline QStringList row_of(const QTableWidget *t, int row)
{
    QStringList out;
    for (int c = 0; c < t->columnCount(); ++c)
        out << (t->item(row, c) ? t->item(row, c)->text() : QStringLiteral("<none>"));
    return out;
}

// How many cells of the table hold an item.
inline int items_in(const QTableWidget *t)
{
    int n = 0;
    for (int r = 0; r < t->rowCount(); ++r)
        for (int c = 0; c < t->columnCount(); ++c)
            n += t->item(r, c) != nullptr;
    return n;
}

} // namespace tablecells
