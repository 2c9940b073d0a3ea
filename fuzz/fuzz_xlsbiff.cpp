// The xls reader itself (xls_biff.h) on any bytes: the compound file, the workbook globals and
// every worksheet are either read or refused, never more. What is read must hold what the
// output format promises: cells in strictly increasing order, inside the used range, with
// texts that exist.

#include "fuzz_support.h"
#include "platform/workbook/xls_biff.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using wb::xlsbiff::Cell;
    try {
        const wb::xlsbiff::Book book(data, size);
        const size_t sheets = book.worksheet_names().size();
        for (size_t i = 0; i < sheets && i < 8; ++i) {
            try {
                const wb::xlsbiff::Sheet sheet = book.read_sheet(i);
                for (size_t k = 0; k < sheet.cells.size(); ++k) {
                    const Cell &c = sheet.cells[k];
                    FUZZ_CHECK(c.row >= 1 && c.col >= 1 && c.row <= sheet.rows && c.col <= sheet.cols);
                    if (k > 0) {
                        const Cell &p = sheet.cells[k - 1];
                        FUZZ_CHECK(p.row < c.row || (p.row == c.row && p.col < c.col));
                    }
                    if (c.kind == Cell::SharedText)
                        FUZZ_CHECK(c.index < book.shared_strings().size());
                    if (c.kind == Cell::OwnText)
                        FUZZ_CHECK(c.index < sheet.texts.size());
                    if (c.kind == Cell::Error)
                        FUZZ_CHECK(wb::xlsbiff::Book::error_text(c.code) != nullptr);
                }
            } catch (const wb::xlsbiff::Refusal &) {
            }
        }
    } catch (const wb::xlsbiff::Refusal &) {
    }
    return 0;
}
