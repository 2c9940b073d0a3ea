// What the xls reading program writes is read as untrusted input: any output, with either exit
// code, is either read or refused with AppError. The first byte of the input chooses the exit
// code (bit 0: the failure exit) and the kind of run (bit 1: names only, else the names and one
// worksheet); the rest is the program's output (xls_dump.h).

#include "core/errors.h"
#include "fuzz_support.h"
#include "platform/workbook/xls_source.h"

#include <QString>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    wb::detail::XlsRun run;
    run.exitCode = (data[0] & 1) ? 3 : 0;
    // Not copied: a run's output is only read, where it lies.
    run.out = QByteArray::fromRawData(reinterpret_cast<const char *>(data + 1), int(size - 1));
    const QString path = QStringLiteral("fuzz.xls");
    try {
        if (data[0] & 2) {
            wb::detail::read_xls_names(path, run);
        } else {
            auto sheet = wb::detail::read_xls_sheet(path, QStringLiteral("Sheet1"), run);
            if (sheet->has_records()) {
                sheet->value(sheet->min_row(), sheet->min_col());
                sheet->value(sheet->max_row(), sheet->max_col());
            }
        }
    } catch (const AppError &) {
    }
    return 0;
}
