#pragma once
// What the xlsx fuzz targets share: bytes written to a file of their own (the reader opens
// workbooks by path) and read as the sales-list readers read a workbook: its worksheet names,
// the first worksheet's used range and last row with a value, and the cells of a corner of the
// used range (to keep each run short). Any bytes are either read or refused with AppError;
// nothing crashes, hangs or leaks.

#include "core/errors.h"
#include "fuzz_support.h"
#include "platform/workbook/workbook.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <unistd.h>

inline void read_workbook_bytes(const char *data, size_t size)
{
    static const QString path = QDir::tempPath() + QStringLiteral("/tolvex-fuzz-%1.xlsx").arg(getpid());
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return;
        f.write(data, qint64(size));
    }
    try {
        wb::Application app;
        wb::Workbook &book = app.open(path);
        const int sheets = book.worksheets_count();
        FUZZ_CHECK(sheets == book.worksheet_names().size());
        if (sheets > 0) {
            const wb::Worksheet &sheet = book.worksheets(1);
            const wb::UsedRange used = sheet.used_range();
            FUZZ_CHECK(used.rows_count() >= 1 && used.columns_count() >= 1);
            const int lastValue = sheet.last_value_row();
            FUZZ_CHECK(lastValue >= 0 && lastValue <= used.last_row());
            FUZZ_CHECK(lastValue == 0 || lastValue >= used.row());
            const int lastRow = std::min(used.last_row(), used.row() + 200);
            const int lastColumn = std::min(used.last_column(), used.column() + 30);
            for (int r = used.row(); r <= lastRow; ++r)
                for (int c = used.column(); c <= lastColumn; ++c)
                    sheet.cell_text(r, c);
            sheet.cell_text(used.last_row(), used.last_column());
        }
        app.quit();
    } catch (const AppError &) {
        // A refused file: what must happen to a file that is no readable workbook.
    }
}
