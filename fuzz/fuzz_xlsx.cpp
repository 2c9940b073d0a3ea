// The xlsx reader, shared strings included: any bytes are either read or refused with AppError;
// nothing crashes, hangs or leaks. The input is written to a file of its own first, as the
// reader opens workbooks by path; the cells of the first worksheet are read as the sales-list
// readers read them (a corner of the used range, to keep each run short).

#include "core/errors.h"
#include "fuzz_support.h"
#include "platform/workbook/workbook.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QString path = QDir::tempPath() + QStringLiteral("/tolvex-fuzz-%1.xlsx").arg(getpid());
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(reinterpret_cast<const char *>(data), qint64(size));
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
    return 0;
}
