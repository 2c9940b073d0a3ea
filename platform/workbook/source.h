#pragma once
// What a workbook file offers the reading side: its worksheets in tab order, each loaded on
// first use. One implementation per file kind (xlsx, xls). Failures throw AppError with a text
// for the user that names the file.

#include "core/errors.h"
#include "platform/workbook/sheet_data.h"

#include <QString>
#include <QStringList>
#include <memory>

namespace wb::detail {

class BookSource
{
public:
    virtual ~BookSource() = default;
    // Names of the worksheets in tab order, hidden ones included, chart sheets left out.
    virtual QStringList worksheet_names() const = 0;
    // The cells of worksheet i (0-based in worksheet_names()).
    virtual std::unique_ptr<SheetData> load_sheet(int index) = 0;
    // Waits for what the source still reads on a thread of its own since it was opened and
    // throws what failed there: a failure that an open read after the open would have met.
    virtual void settle() {}
};

// The kind of a workbook file, found by its first bytes: a zip archive is xlsx, an OLE2
// compound file xls. Throws AppError for a missing or unreadable file and for anything else.
enum class FileKind { Xlsx, Xls };
FileKind workbook_kind(const QString &path);

std::unique_ptr<BookSource> open_xlsx(const QString &path);
std::unique_ptr<BookSource> open_xls(const QString &path);

// Name inside the archive of worksheet i (0-based in worksheet_names()) of an xlsx file, as
// its relationship gives it (compare it with the archive's entry names without letter case).
QString xlsx_worksheet_part(const QString &path, int index);

// Error texts shown to the user.
AppError error_missing(const QString &path);
AppError error_unreadable(const QString &path, const QString &reason);
AppError error_not_workbook(const QString &path);
AppError error_corrupt(const QString &path, const QString &detail);
AppError error_too_large(const QString &path, const QString &part);

} // namespace wb::detail
