/*
 * Collects the cell records of one sheet as a parser hands them over, in any order, and tracks the
 * used rows and columns as they arrive. finish() must run after the last add and before any
 * look-up: it sorts the records by row, then column, keeps only the last record of each cell, and
 * builds one span of records per row. find, value, text, value_rows and last_value_column then
 * read those spans without changing anything. Texts that belong to the sheet live in m_own,
 * addressed by the record's index, while shared texts are read through m_shared; blank records
 * hold no value and read as empty.
 */
#include "platform/workbook/sheet_data.h"

#include "platform/workbook/dates.h"

#include <algorithm>

namespace wb::detail {

void SheetData::grow(uint32_t row, uint32_t col)
{
    // m_maxRow of 0 marks that nothing was recorded yet, so the first position sets all four
    // bounds.
    if (m_maxRow == 0) {
        m_minRow = m_maxRow = row;
        m_minCol = m_maxCol = col;
        return;
    }
    m_minRow = std::min(m_minRow, row);
    m_maxRow = std::max(m_maxRow, row);
    m_minCol = std::min(m_minCol, col);
    m_maxCol = std::max(m_maxCol, col);
}

void SheetData::push(const CellRecord &rec)
{
    // The order flag is cleared when a record does not come strictly after the previous one,
    // including a repeat of the same cell, so finish will sort and remove duplicates.
    if (!m_cells.empty()) {
        const CellRecord &last = m_cells.back();
        if (rec.row < last.row || (rec.row == last.row && rec.col <= last.col))
            m_sorted = false;
    }
    m_cells.push_back(rec);
    grow(rec.row, rec.col);
}

void SheetData::add_number(uint32_t row, uint32_t col, double v, CellRecord::Kind kind)
{
    CellRecord rec{row, uint16_t(col), kind, {}};
    rec.number = v;
    push(rec);
}

void SheetData::add_blank(uint32_t row, uint32_t col)
{
    // A blank is kept as a record only when it follows a record for the same cell, which it then
    // replaces in finish; any other blank only widens the bounds.
    const bool replaces = !m_cells.empty() && m_cells.back().row == row && m_cells.back().col == col;
    if (!replaces) {
        grow(row, col);
        return;
    }
    CellRecord rec{row, uint16_t(col), CellRecord::Blank, {}};
    rec.index = 0;
    push(rec);
}

void SheetData::add_shared(uint32_t row, uint32_t col, uint32_t index)
{
    CellRecord rec{row, uint16_t(col), CellRecord::SharedText, {}};
    rec.index = index;
    push(rec);
}

void SheetData::add_text(uint32_t row, uint32_t col, QString text, CellRecord::Kind kind)
{
    CellRecord rec{row, uint16_t(col), kind, {}};
    // The record keeps the text's position in m_own, its index at the time of the append.
    rec.index = uint32_t(m_own.size());
    m_own.push_back(std::move(text));
    push(rec);
}

bool SheetData::first_shared_beyond(uint32_t count, uint32_t &row, uint32_t &col) const
{
    // Scans in stored order and reports the first shared-text record whose index is count or more.
    for (const CellRecord &c : m_cells) {
        if (c.kind == CellRecord::SharedText && c.index >= count) {
            row = c.row;
            col = c.col;
            return true;
        }
    }
    return false;
}

void SheetData::touch(uint32_t row, uint32_t col)
{
    grow(row, col);
}

void SheetData::finish()
{
    if (!m_sorted) {
        // A later record of the same cell replaces an earlier one.
        std::stable_sort(m_cells.begin(), m_cells.end(), [](const CellRecord &a, const CellRecord &b) {
            return a.row != b.row ? a.row < b.row : a.col < b.col;
        });
        size_t kept = 0;
        // Compacts in place: a record for the same cell as the last kept one overwrites it;
        // otherwise it is kept next.
        for (const CellRecord &c : m_cells) {
            if (kept > 0 && m_cells[kept - 1].row == c.row && m_cells[kept - 1].col == c.col)
                m_cells[kept - 1] = c;
            else
                m_cells[kept++] = c;
        }
        m_cells.resize(kept);
        m_sorted = true;
    }
    // The room reserved beyond the records was never written to, so it costs no memory; only
    // a reservation far beyond them is given back.
    if (m_cells.capacity() > 2 * m_cells.size())
        m_cells.shrink_to_fit();
    if (m_own.capacity() > 2 * m_own.size())
        m_own.shrink_to_fit();
    m_lastValueRow = 0;
    // The records are sorted, so the last non-blank one holds the highest row with a value; 0 when
    // there is none.
    for (auto c = m_cells.rbegin(); c != m_cells.rend(); ++c)
        if (c->kind != CellRecord::Blank) {
            m_lastValueRow = c->row;
            break;
        }
    size_t rows = 0;
    // Rows are counted first so the span list is reserved exactly once.
    for (uint32_t i = 0; i < m_cells.size(); ++i)
        rows += i == 0 || m_cells[i].row != m_cells[i - 1].row ? 1 : 0;
    m_rows.clear();
    m_rows.reserve(rows);
    // Each span covers the half-open record range [begin, end) of one row.
    for (uint32_t i = 0; i < m_cells.size(); ++i) {
        if (m_rows.empty() || m_rows.back().row != m_cells[i].row)
            m_rows.push_back({m_cells[i].row, i, i + 1});
        else
            m_rows.back().end = i + 1;
    }
}

uint32_t SheetData::value_rows(uint32_t first, uint32_t last) const
{
    // Finds the first span at or after first; a row counts only when it has at least one non-blank
    // record.
    auto span = std::lower_bound(m_rows.begin(), m_rows.end(), first,
                                 [](const RowSpan &s, uint32_t v) { return s.row < v; });
    uint32_t count = 0;
    for (; span != m_rows.end() && span->row <= last; ++span) {
        const auto begin = m_cells.begin() + span->begin, end = m_cells.begin() + span->end;
        if (std::any_of(begin, end, [](const CellRecord &c) { return c.kind != CellRecord::Blank; }))
            ++count;
    }
    return count;
}

uint32_t SheetData::last_value_column(uint32_t row) const
{
    const auto span = std::lower_bound(m_rows.begin(), m_rows.end(), row,
                                       [](const RowSpan &s, uint32_t v) { return s.row < v; });
    if (span == m_rows.end() || span->row != row)
        return 0;
    // Walks the row's records from the right and returns the first non-blank column, or 0.
    for (uint32_t i = span->end; i > span->begin; --i)
        if (m_cells[i - 1].kind != CellRecord::Blank)
            return m_cells[i - 1].col;
    return 0;
}

const CellRecord *SheetData::find(uint32_t row, uint32_t col) const
{
    // Records hold columns as 16 bits, so a larger col cannot be present.
    if (col > 0xFFFF || m_rows.empty() || row < m_rows.front().row)
        return nullptr;
    // Rows are kept in order, one span each, so row r stands at most r - first places in. A
    // sheet without gaps finds it there at once; after gaps the row can stand no further back
    // than their width: a short search between the two. Nothing is remembered between look-ups,
    // so that several threads may read one sheet.
    const size_t upper = std::min<size_t>(row - m_rows.front().row, m_rows.size() - 1);
    const RowSpan *r = &m_rows[upper];
    if (r->row != row) {
        // Spans rise by at least one row each, so a row below the clamped span can only be past
        // the last one.
        if (r->row < row)
            return nullptr;
        // Example: the first row is 5 and row 9 is asked, so upper is 4; if m_rows[4] holds row
        // 12, the search runs over spans 1 to 3.
        const size_t lower = upper - std::min<size_t>(upper, r->row - row);
        const auto first = m_rows.begin() + ptrdiff_t(lower), last = m_rows.begin() + ptrdiff_t(upper);
        const auto it = std::lower_bound(first, last, row, [](const RowSpan &s, uint32_t v) { return s.row < v; });
        if (it == last || it->row != row)
            return nullptr;
        r = &*it;
    }
    // The columns of a row are in order and each once: in a row without gaps the cell stands
    // at its distance from the row's first one; otherwise a search finds it.
    const CellRecord *first = m_cells.data() + r->begin, *last = m_cells.data() + r->end;
    // When the direct place is out of the row or holds another column, the binary search below
    // decides.
    const CellRecord *c = col >= first->col && col - first->col < r->end - r->begin ? first + (col - first->col) : last;
    if (c == last || c->col != col)
        c = std::lower_bound(first, last, col, [](const CellRecord &rec, uint32_t v) { return rec.col < v; });
    // A blank record counts as no cell.
    if (c == last || c->col != col || c->kind == CellRecord::Blank)
        return nullptr;
    return c;
}

CellValue SheetData::value(uint32_t row, uint32_t col) const
{
    return value_of(find(row, col));
}

CellValue SheetData::value_of(const CellRecord *c) const
{
    if (!c)
        return {};
    switch (c->kind) {
    case CellRecord::Blank:
        return {};
    case CellRecord::Number:
        return CellValue::fromNumber(c->number);
    case CellRecord::Date:
        // Date serials are turned into text with the sheet's 1904 setting.
        return {CellValue::Date, c->number, serial_to_text(c->number, m_date1904)};
    case CellRecord::Boolean:
        return {CellValue::Boolean, c->number, c->number != 0 ? QStringLiteral("True") : QStringLiteral("False")};
    case CellRecord::SharedText:
        // Without a shared table, or with an index past its end, the value is empty.
        if (m_shared && c->index < m_shared->size())
            return CellValue::fromText((*m_shared)[c->index]);
        return {};
    case CellRecord::OwnText:
        return CellValue::fromText(m_own[c->index]);
    case CellRecord::DateText:
        return {CellValue::Date, 0, m_own[c->index]};
    case CellRecord::Error:
        return {CellValue::Error, 0, m_own[c->index]};
    }
    return {};
}

QString SheetData::text(uint32_t row, uint32_t col) const
{
    // Texts of stored strings are handed out as they stand; anything else by the one rule.
    const CellRecord *c = find(row, col);
    if (c) {
        switch (c->kind) {
        case CellRecord::OwnText:
        case CellRecord::DateText:
        case CellRecord::Error:
            return m_own[c->index];
        case CellRecord::SharedText:
            if (m_shared && c->index < m_shared->size())
                return (*m_shared)[c->index];
            break;
        case CellRecord::Number:
            return cell_text(CellValue::fromNumber(c->number));
        default:
            break;
        }
    }
    // Blanks, missing cells, dates, booleans and unresolved shared texts all go through value_of
    // and cell_text.
    return cell_text(value_of(c));
}

} // namespace wb::detail
