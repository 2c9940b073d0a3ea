#pragma once
// Legacy xls workbooks are read by the program Tolvex-xls (xls_dump.h), which sits beside the
// worker library; whatever a damaged file does to the reading, only that process ends. What it
// writes is read as it comes and as untrusted input: anything malformed, a crash, a kill or a
// timeout is a corrupt workbook (AppError), never a fault of the caller.

#include "core/brannic_export.h"
#include "platform/workbook/sheet_data.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>

namespace wb::detail {

// One finished run of Tolvex-xls that ended by itself: its exit code and all it wrote.
struct XlsRun
{
    int exitCode = -1;
    QByteArray out;
};

// The worksheet names of a run of Tolvex-xls given no worksheet, or the cells of worksheet
// sheetName of a run given one. Throws AppError naming path: the reason the program gave, or a
// corrupt workbook when the output is malformed, truncated or does not agree with the exit code.
BRANNIC_EXPORT QStringList read_xls_names(const QString &path, const XlsRun &run);
BRANNIC_EXPORT std::unique_ptr<SheetData> read_xls_sheet(const QString &path, const QString &sheetName,
                                                         const XlsRun &run);

class BookSource;

// An xls workbook whose reading keeps at most `bound` bytes (the texts and cell records of its
// names and worksheets, counted as the workbook memory bound counts them, memory_bound.h), and
// whose runs of Tolvex-xls write at most what is left of it: what would take more is refused as
// too large before it is made. open_xls (source.h) gives the bound of the file's size.
BRANNIC_EXPORT std::unique_ptr<BookSource> open_xls_within(const QString &path, size_t bound);

// Where Tolvex-xls is looked for: the folder of the worker library.
BRANNIC_EXPORT QString xls_program();

} // namespace wb::detail
