// The xls reader itself (xls_biff.h) on any bytes: the compound file, the workbook globals and
// every worksheet are either read or refused, never more. What is read must hold what the
// output format promises: cells inside the extent returned, no more than the worksheet's measure
// and the cell limit, with shared strings that exist and error codes that have a text.

#include "fuzz_support.h"
#include "platform/workbook/xls_biff.h"

#include <vector>

namespace {

using wb::xlsbiff::Cell;

// Keeps the cells of a worksheet and checks each as it comes.
class Cells : public wb::xlsbiff::CellSink
{
public:
    explicit Cells(const wb::xlsbiff::Book &book) : m_book(book) {}

    void cell(const Cell &c, std::u16string_view) override
    {
        FUZZ_CHECK(c.row >= 1 && c.col >= 1);
        if (c.kind == Cell::SharedText)
            FUZZ_CHECK(c.index < m_book.shared_strings().size());
        if (c.kind == Cell::Error)
            FUZZ_CHECK(wb::xlsbiff::Book::error_text(c.code) != nullptr);
        if (c.kind == Cell::Boolean)
            FUZZ_CHECK(c.code <= 1);
        m_cells.push_back(c);
        FUZZ_CHECK(m_cells.size() <= wb::xlsdump::MAX_CELLS);
    }
    const std::vector<Cell> &cells() const { return m_cells; }

private:
    const wb::xlsbiff::Book &m_book;
    std::vector<Cell> m_cells;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    try {
        const wb::xlsbiff::Book book(data, size);
        const size_t sheets = book.worksheet_names().size();
        for (size_t i = 0; i < sheets && i < 8; ++i) {
            try {
                Cells cells(book);
                const wb::xlsbiff::Measure measure = book.measure_sheet(i);
                const wb::xlsbiff::Extent extent = book.read_sheet(i, cells);
                FUZZ_CHECK(cells.cells().size() <= measure.cells);
                for (const Cell &c : cells.cells())
                    FUZZ_CHECK(c.row <= extent.rows && c.col <= extent.cols);
            } catch (const wb::xlsbiff::Refusal &) {
            }
        }
    } catch (const wb::xlsbiff::Refusal &) {
    }
    return 0;
}
