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
{
}

QString RowReader::text(int m, int column) const
{
    return m_sheet.cell_text(m, column);
}

RowOutcome RowReader::read(int m) const
{
    RowOutcome out;
    const QString price = text(m, m_columns.danjia);
    if (!passes_check(price)) {
        out.kind = RowOutcome::Ask;
        out.question = MsgCode::no_value_danjia;
        return out;
    }
    const QString quantity = text(m, m_columns.shuliang);
    if (!passes_check(quantity)) {
        out.kind = RowOutcome::Ask;
        out.question = MsgCode::no_value_shuliang;
        return out;
    }
    if (m_layout != Layout::zdy && is_blank_cell(text(m, m_columns.allname)))
        return out; // Skip

    ListRow row;
    row.reserve(LIST_ROW_FIELDS);
    for (int i = 0; i < LIST_ROW_FIELDS; ++i)
        row.append(0);
    item_fields(m, row);
    row[F_DW] = text(m, m_columns.danwei);

    // Texts that pass the loose test may still be no number (3.abc, 1,234.50): the row is then
    // asked about like a failed check, the quantity first.
    if (!num::read_number(quantity)) {
        out.kind = RowOutcome::Ask;
        out.question = MsgCode::no_value_shuliang;
        return out;
    }
    row[F_SL] = quantity;
    if (!num::read_number(price)) {
        out.kind = RowOutcome::Ask;
        out.question = MsgCode::no_value_danjia;
        return out;
    }
    row[F_DJ] = price;
    if (!num::read_number(m_rate))
        throw AppError(QStringLiteral("税率“%1”不是数字。").arg(m_rate));
    row[F_SUILV] = m_rate;

    out.kind = RowOutcome::Row;
    out.row = std::move(row);
    return out;
}

void RowReader::item_fields(int m, ListRow &row) const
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
        row[F_SPQM] = QStringLiteral("-");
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
        row[F_SPQM] = fullName;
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
        row[F_SPQM] = fullName.isEmpty() ? QStringLiteral("-") : fullName;
        break;
    }
    }
    row[F_MC] = name;
    row[F_BM] = code;
    row[F_GGXH] = guige;
}

namespace {

struct MergeKey
{
    QString a, b, c, d, e;
    bool operator==(const MergeKey &o) const { return a == o.a && b == o.b && c == o.c && d == o.d && e == o.e; }
};

uint qHash(const MergeKey &k, uint seed = 0)
{
    QtPrivate::QHashCombine combine;
    seed = combine(seed, k.a);
    seed = combine(seed, k.b);
    seed = combine(seed, k.c);
    seed = combine(seed, k.d);
    seed = combine(seed, k.e);
    return seed;
}

MergeKey merge_key(const ListRow &row, Layout layout)
{
    auto f = [&row](int field) { return row.at(field).toString(); };
    if (layout == Layout::bz || layout == Layout::zdy) {
        // A row without an item name is told apart by its full goods name, so that two
        // different goods of the same specification, unit and price stay two rows.
        const QString name = f(F_MC);
        return MergeKey{name, f(F_GGXH), f(F_DW), f(F_DJ), name.isEmpty() ? f(F_SPQM) : QString()};
    }
    return MergeKey{f(F_SPQM), f(F_DW), f(F_DJ), QString(), QString()};
}

double quantity_of(const ListRow &row)
{
    const QVariant &q = row.at(F_SL);
    if (q.type() == QVariant::Double || q.type() == QVariant::Int)
        return q.toDouble();
    return num::read_number(q.toString()).value_or(0.0);
}

} // namespace

void merge_equal_items(ListRows &rows, Layout layout)
{
    QHash<MergeKey, int> firstOf; // key -> position of the group's first row in `kept`
    firstOf.reserve(rows.size());
    std::vector<int> kept;          // positions in `rows` of the rows that stay
    std::vector<double> sums;       // per kept row: its group's quantity so far
    std::vector<bool> merged;       // per kept row: whether another row was added to it
    kept.reserve(size_t(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        MergeKey key = merge_key(rows.at(i), layout);
        const auto it = firstOf.constFind(key);
        if (it == firstOf.constEnd()) {
            firstOf.insert(std::move(key), int(kept.size()));
            kept.push_back(i);
            sums.push_back(quantity_of(rows.at(i)));
            merged.push_back(false);
        } else {
            const size_t k = size_t(*it);
            sums[k] += quantity_of(rows.at(i));
            merged[k] = true;
        }
    }
    if (kept.size() == size_t(rows.size()))
        return;
    ListRows out;
    out.reserve(int(kept.size()));
    for (size_t k = 0; k < kept.size(); ++k) {
        ListRow row = rows.at(kept[k]);
        if (merged[k])
            row[F_SL] = num::shortest_text(sums[k]);
        out.append(std::move(row));
    }
    rows = std::move(out);
}

} // namespace salelist
