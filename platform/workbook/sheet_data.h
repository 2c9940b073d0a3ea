#pragma once
// Sparse storage of one read worksheet: every cell record in (row, column) order, looked up by
// binary search. Texts live in string pools, not in the cells. A finished sheet may be read by
// several threads at once.

#include "platform/workbook/cell_value.h"
#include "core/large_alloc.h"

#include <QString>
#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace wb::detail {

struct CellRecord
{
    enum Kind : uint8_t { Blank, Number, Date, Boolean, SharedText, OwnText, DateText, Error };

    uint32_t row;  // 1-based
    uint16_t col;  // 1-based (at most 16384)
    Kind kind;
    union {
        double number;   // Number, Date (a serial day number), Boolean (0 or 1)
        uint32_t index;  // SharedText: shared-string index; OwnText, DateText, Error: own-pool index
    };
};

using StringPool = std::vector<QString>;

class SheetData
{
public:
    SheetData() = default;
    SheetData(std::shared_ptr<const StringPool> shared, bool date1904)
        : m_shared(std::move(shared)), m_date1904(date1904) {}

    // Appending: records may come in any order; finish() sorts them when needed.
    void add_number(uint32_t row, uint32_t col, double v, CellRecord::Kind kind = CellRecord::Number);
    // A cell that carries only a style: it widens the used range but is not kept (an empty
    // cell reads as empty anyway), unless it replaces a record of the same cell just before it.
    void add_blank(uint32_t row, uint32_t col);
    void add_shared(uint32_t row, uint32_t col, uint32_t index);
    void add_text(uint32_t row, uint32_t col, QString text, CellRecord::Kind kind = CellRecord::OwnText);
    // A record that only widens the used range (a cell whose value cannot be kept as a record).
    void touch(uint32_t row, uint32_t col);
    void finish();
    // Room for this many records and texts of their own; what is not used is never touched.
    void reserve(size_t cells)
    {
        m_cells.reserve(std::min<size_t>(cells, 20'000'000));
        m_own.reserve(std::min<size_t>(cells, 20'000'000));
    }

    size_t size() const { return m_cells.size(); }
    // Before finish(): the first record, in the order they were added, of a shared text at
    // `count` or past it; false when there is none.
    bool first_shared_beyond(uint32_t count, uint32_t &row, uint32_t &col) const;
    bool has_records() const { return m_maxRow != 0; }
    uint32_t min_row() const { return m_minRow; }
    uint32_t min_col() const { return m_minCol; }
    uint32_t max_row() const { return m_maxRow; }
    uint32_t max_col() const { return m_maxCol; }
    // The last row with a cell that holds a value (an empty text counts, a blank does not); 0
    // when no cell does. Known after finish().
    uint32_t last_value_row() const { return m_lastValueRow; }
    // How many rows from `first` to `last` have a cell that holds a value; after finish().
    uint32_t value_rows(uint32_t first, uint32_t last) const;
    // The last column of the row whose cell holds a value; 0 when none does. After finish().
    uint32_t last_value_column(uint32_t row) const;

    CellValue value(uint32_t row, uint32_t col) const;
    // cell_text(value(row, col)), made without an intermediate value.
    QString text(uint32_t row, uint32_t col) const;

private:
    // The record of the cell, or null when it has none (or a blank one).
    const CellRecord *find(uint32_t row, uint32_t col) const;
    CellValue value_of(const CellRecord *record) const;
    void grow(uint32_t row, uint32_t col);
    void push(const CellRecord &rec);

    std::vector<CellRecord, mem::LargeAllocator<CellRecord>> m_cells;
    struct RowSpan { uint32_t row; uint32_t begin; uint32_t end; };
    std::vector<RowSpan> m_rows;
    StringPool m_own;
    std::shared_ptr<const StringPool> m_shared;
    bool m_date1904 = false;
    bool m_sorted = true;
    uint32_t m_minRow = 0, m_minCol = 0, m_maxRow = 0, m_maxCol = 0;
    uint32_t m_lastValueRow = 0;
};

} // namespace wb::detail
