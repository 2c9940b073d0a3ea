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

// Where Tolvex-xls is looked for: the folder of the worker library.
BRANNIC_EXPORT QString xls_program();

} // namespace wb::detail
