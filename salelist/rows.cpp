#include "salelist/rows.h"

#include "core/errors.h"
#include "core/helpers.h"
#include "core/numbers.h"
#include "platform/workbook/workbook.h"
#include "salelist/lookup.h"

#include <QHash>

#include <vector>

namespace salelist {

namespace {

const QString NONE = QStringLiteral("None");

// An empty cell reads "None"; a formula may give the empty text.
bool is_blank_cell(const QString &text)
{
    return text == NONE || text.isEmpty();
}

bool passes_check(const QString &text)
{
    return !is_blank_cell(text) && isNum(text);
}

} // namespace

RowReader::RowReader(const wb::Worksheet &sheet, Layout layout, const ColumnSet &columns, const CodeIndex &codes,
                     const QString &rate)
    : m_sheet(sheet)
    , m_layout(layout)
    , m_columns(columns)
    , m_codes(codes)
    , m_rate(rate)
    , m_rateIsNumber(num::read_number(rate).has_value())
{
}

QString RowReader::text(int m, int column) const
{
    return m_sheet.cell_text(m, column);
}

RowOutcome RowReader::read(int m) const
{
    RowOutcome out;
    out.kind = RowOutcome::Ask;
    ItemRow &row = out.row;
    row.dj = text(m, m_columns.danjia);
    if (!passes_check(row.dj)) {
        out.question = MsgCode::no_value_danjia;
        return out;
    }
    row.sl = text(m, m_columns.shuliang);
    if (!passes_check(row.sl)) {
        out.question = MsgCode::no_value_shuliang;
        return out;
    }
    if (m_layout != Layout::zdy && is_blank_cell(text(m, m_columns.allname))) {
        out.kind = RowOutcome::Skip;
        return out;
    }

    item_fields(m, row);
    row.dw = text(m, m_columns.danwei);

    // Texts that pass the loose test may still be no number (3.abc, 1,234.50): the row is then
    // asked about like a failed check, the quantity first.
    if (!num::read_number(row.sl)) {
        out.question = MsgCode::no_value_shuliang;
        return out;
    }
    if (!num::read_number(row.dj)) {
        out.question = MsgCode::no_value_danjia;
        return out;
    }
    if (!m_rateIsNumber)
        throw AppError(QStringLiteral("税率“%1”不是数字。").arg(m_rate));
    out.kind = RowOutcome::Row;
    return out;
}

void RowReader::item_fields(int m, ItemRow &row) const
{
    const ColumnSet &c = m_columns;
    QString fullName; // xs, hz, zdy; empty when zdy has none
    QString name, code, guige;

    // The specification column: "None" for an empty cell, "" for a formula's empty text.
    const QString guigeCell = c.guige ? text(m, c.guige) : NONE;

    switch (m_layout) {
    case Layout::bz: {
        name = text(m, c.allname);
        const int i = m_codes.find_bianma_exact(name);
        if (i >= 0)
            code = m_codes.code(i);
        if (!is_blank_cell(guigeCell))
            guige = guigeCell;
        row.spqm = QStringLiteral("-");
        break;
    }
    case Layout::xs:
    case Layout::hz:
    case Layout::Unknown: {
        fullName = text(m, c.allname);
        const CodeIndex::Match match = m_codes.find_bianma_in_name(fullName);
        name = match.name;
        code = match.code;
        if (guigeCell == NONE)
            guige = derive_guige(fullName);
        else
            guige = guigeCell; // the empty text stays empty
        row.spqm = fullName;
        break;
    }
    case Layout::zdy: {
        if (c.allname) {
            fullName = text(m, c.allname);
            if (fullName == NONE)
                fullName.clear();
        }
        QString taxName;
        if (c.ssmc) {
            taxName = text(m, c.ssmc);
            if (taxName == NONE)
                taxName.clear();
        }
        if (!taxName.isEmpty()) {
            // A tax name that the catalogue lacks is not looked for in the full name.
            const int i = m_codes.find_bianma_exact(taxName);
            if (i >= 0) {
                name = m_codes.name(i);
                code = m_codes.code(i);
            }
        } else if (!fullName.isEmpty()) {
            const CodeIndex::Match match = m_codes.find_bianma_in_name(fullName);
            name = match.name;
            code = match.code;
        }
        if (!is_blank_cell(guigeCell))
            guige = guigeCell;
        else if (!fullName.isEmpty())
            guige = derive_guige(fullName);
        row.spqm = fullName.isEmpty() ? QStringLiteral("-") : fullName;
        break;
    }
    }
    row.mc = name;
    row.bm = code;
    row.ggxh = guige;
}

bool reports_progress(int m, int first, int last)
{
    const int stride = std::max(1, (last - first + 1) / 1000);
    return (m - first) % stride == 0 || m == last;
}

namespace {

// The key of a layout: its fields, and the full goods name when the item name is empty.
class MergeKey
{
public:
    explicit MergeKey(Layout layout) : m_items(layout == Layout::bz || layout == Layout::zdy) {}

    uint hash(const ItemRow &r) const
    {
        if (!m_items)
            return combine({&r.spqm, &r.dw, &r.dj});
        // A row without an item name is told apart by its full goods name, so that two
        // different goods of the same specification, unit and price stay two rows.
        return r.mc.isEmpty() ? combine({&r.mc, &r.ggxh, &r.dw, &r.dj, &r.spqm})
                              : combine({&r.mc, &r.ggxh, &r.dw, &r.dj});
    }

    bool equal(const ItemRow &a, const ItemRow &b) const
    {
        if (!m_items)
            return a.spqm == b.spqm && a.dw == b.dw && a.dj == b.dj;
        return a.mc == b.mc && a.ggxh == b.ggxh && a.dw == b.dw && a.dj == b.dj
               && (!a.mc.isEmpty() || a.spqm == b.spqm);
    }

private:
    static uint combine(std::initializer_list<const QString *> fields)
    {
        uint h = 0;
        for (const QString *f : fields)
            h = (h ^ qHash(*f, 0x9e3779b9u)) * 0x01000193u;
        return h;
    }
    bool m_items;
};

} // namespace

void merge_equal_items(ItemRows &rows, Layout layout)
{
    const size_t n = rows.size();
    const MergeKey key(layout);
    // Open addressing over the positions of the groups' first rows: a few allocations for the
    // whole list, none per row.
    size_t capacity = 16;
    while (capacity < n * 2)
        capacity *= 2;
    std::vector<int> table(capacity, -1);
    std::vector<int> firstOf(n);
    std::vector<double> sums(n, 0.0);
    std::vector<bool> merged(n, false);
    bool any = false;
    for (size_t i = 0; i < n; ++i) {
        const ItemRow &row = rows[i];
        size_t s = key.hash(row) & (capacity - 1);
        while (table[s] >= 0 && !key.equal(rows[size_t(table[s])], row))
            s = (s + 1) & (capacity - 1);
        const double quantity = num::read_number(row.sl).value_or(0.0);
        if (table[s] < 0) {
            table[s] = int(i);
            firstOf[i] = int(i);
            sums[i] = quantity;
        } else {
            const auto first = size_t(table[s]);
            firstOf[i] = int(first);
            sums[first] += quantity;
            merged[first] = true;
            any = true;
        }
    }
    if (!any)
        return;
    size_t kept = 0;
    for (size_t i = 0; i < n; ++i) {
        if (firstOf[i] != int(i))
            continue;
        if (merged[i])
            rows[i].sl = num::shortest_text(sums[i]);
        if (kept != i)
            rows[kept] = std::move(rows[i]);
        ++kept;
    }
    rows.resize(kept);
}

ListRows to_list_rows(const ItemRows &rows, const QString &rate)
{
    ListRows out;
    out.reserve(int(rows.size()));
    // The fields that every row shares are made once; each row copies them.
    const QVariant zero(0), rateValue(rate);
    for (const ItemRow &r : rows) {
        ListRow row;
        row.reserve(LIST_ROW_FIELDS);
        for (const QString *text : {&r.spqm, &r.mc, &r.bm, &r.ggxh, &r.dw, &r.sl, &r.dj})
            row.append(QVariant(*text));
        row.append(zero);
        row.append(zero);
        row.append(rateValue);
        row.append(zero);
        row.append(zero);
        row.append(zero);
        out.append(std::move(row));
    }
    return out;
}

} // namespace salelist
