#pragma once
// The read that the workbook benchmarks time: the workbook opened, its first worksheet read and
// the text of every cell of its used range taken, the way the sales-list readers do.

#include "platform/workbook/workbook.h"

// Returns the cells seen, or -1 when no text came back.
inline qint64 read_all(const QString &path)
{
    wb::Application app;
    wb::Workbook &book = app.open(path);
    const wb::Worksheet &sht = book.worksheets(1);
    const wb::UsedRange used = sht.used_range();
    qint64 cells = 0, chars = 0;
    for (int r = 1; r <= used.last_row(); ++r)
        for (int c = 1; c <= used.last_column(); ++c) {
            chars += sht.cell_text(r, c).size();
            ++cells;
        }
    book.close();
    app.quit();
    return chars > 0 ? cells : -1;
}
