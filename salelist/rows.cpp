#include "salelist/rows.h"

#include "core/errors.h"
#include "core/helpers.h"
#include "core/numbers.h"
#include "core/parallel.h"
#include "platform/workbook/workbook.h"
#include "salelist/lookup.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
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

// Room for the texts of 16,384 numbers (512 KiB): a long list has thousands of different prices.
constexpr int NUMBER_TEXTS_BITS = 14;
constexpr int GUIGE_TEXTS_BITS = 8;
// A list shorter than this is read and built on the reader's thread alone.
constexpr size_t ROWS_PER_THREAD = 10000;
// How often a thread reading rows asks whether the read is to stop.
constexpr size_t STOP_CHECK_ROWS = 256;

} // namespace

RowReader::RowReader(const wb::Worksheet &sheet, Layout layout, const ColumnSet &columns, const CodeIndex &codes,
                     const QString &rate)
    : m_sheet(sheet)
    , m_layout(layout)
    , m_columns(columns)
    , m_codes(codes)
    , m_rate(rate)
    , m_rateIsNumber(num::read_number(rate).has_value())
    , m_numberTexts(size_t(1) << NUMBER_TEXTS_BITS)
    , m_guigeTexts(size_t(1) << GUIGE_TEXTS_BITS)
{
}

QString RowReader::text(int m, int column) const
{
    return m_sheet.cell_text(m, column);
}

RowReader::NumberField RowReader::number_field(int m, int column) const
{
    const wb::CellValue cell = m_sheet.cells(m, column);
    if (cell.isNumber() && std::isfinite(cell.number)) {
        quint64 bits;
        std::memcpy(&bits, &cell.number, sizeof bits);
        NumberText &t = m_numberTexts[size_t((bits * 0x9E3779B97F4A7C15ull) >> (64 - NUMBER_TEXTS_BITS))];
        if (!t.filled || t.bits != bits) {
            t.bits = bits;
            t.filled = true;
            t.text = wb::cell_text(cell);
            t.plain = !t.text.contains(QLatin1Char('e'));
        }
        // A finite number written without an exponent ("12.0", "-0.5", "0.0001") passes the
        // loose check and reads back as itself.
        if (t.plain)
            return NumberField{t.text, true, cell.number};
        return NumberField{t.text, passes_check(t.text), std::nullopt};
    }
    QString text = wb::cell_text(cell);
    const bool passes = passes_check(text);
    return NumberField{std::move(text), passes, std::nullopt};
}

QString RowReader::derived_guige(const QString &fullName) const
{
    const int length = guige_length(fullName);
    if (length <= 0)
        return length < 0 ? QString() : fullName.left(0); // what derive_guige gives
    const QStringView cut = QStringView(fullName).left(length);
    QString &kept = m_guigeTexts[size_t(qHash(cut) & ((1u << GUIGE_TEXTS_BITS) - 1))];
    if (QStringView(kept) != cut)
        kept = cut.toString();
    return kept;
}

RowOutcome RowReader::read(int m) const
{
    RowOutcome out;
    out.kind = RowOutcome::Ask;
    ItemRow &row = out.row;
    NumberField price = number_field(m, m_columns.danjia);
    row.dj = std::move(price.text);
    if (!price.passes) {
        out.question = MsgCode::no_value_danjia;
        return out;
    }
    NumberField quantity = number_field(m, m_columns.shuliang);
    row.sl = std::move(quantity.text);
    if (!quantity.passes) {
        out.question = MsgCode::no_value_shuliang;
        return out;
    }
    QString allText = m_layout != Layout::zdy || m_columns.allname ? text(m, m_columns.allname) : QString();
    if (m_layout != Layout::zdy && is_blank_cell(allText)) {
        out.kind = RowOutcome::Skip;
        return out;
    }

    item_fields(m, std::move(allText), row);
    row.dw = text(m, m_columns.danwei);

    // Texts that pass the loose test may still be no number (3.abc, 1,234.50): the row is then
    // asked about like a failed check, the quantity first.
    row.quantity = quantity.value ? quantity.value : num::read_number(row.sl);
    if (!row.quantity) {
        out.question = MsgCode::no_value_shuliang;
        return out;
    }
    if (!price.value && !num::read_number(row.dj)) {
        out.question = MsgCode::no_value_danjia;
        return out;
    }
    if (!m_rateIsNumber)
        throw AppError(QStringLiteral("税率“%1”不是数字。").arg(m_rate));
    out.kind = RowOutcome::Row;
    return out;
}

// The texts are moved into the row, not copied: a copy of a shared string costs an atomic
// count on each side.
void RowReader::item_fields(int m, QString allText, ItemRow &row) const
{
    const ColumnSet &c = m_columns;
    // The specification column: "None" for an empty cell, "" for a formula's empty text.
    QString guigeCell = c.guige ? text(m, c.guige) : NONE;

    switch (m_layout) {
    case Layout::bz: {
        const int i = m_codes.find_bianma_exact(allText);
        if (i >= 0)
            row.bm = m_codes.code(i);
        if (!is_blank_cell(guigeCell))
            row.ggxh = std::move(guigeCell);
        row.mc = std::move(allText);
        row.spqm = QStringLiteral("-");
        break;
    }
    case Layout::xs:
    case Layout::hz:
    case Layout::Unknown: {
        CodeIndex::Match match = m_codes.find_bianma_in_name(allText);
        row.mc = std::move(match.name);
        row.bm = std::move(match.code);
        if (guigeCell == NONE)
            row.ggxh = derived_guige(allText);
        else
            row.ggxh = std::move(guigeCell); // the empty text stays empty
        row.spqm = std::move(allText);
        break;
    }
    case Layout::zdy: {
        QString fullName; // empty when zdy has none
        if (c.allname) {
            fullName = std::move(allText);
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
                row.mc = m_codes.name(i);
                row.bm = m_codes.code(i);
            }
        } else if (!fullName.isEmpty()) {
            CodeIndex::Match match = m_codes.find_bianma_in_name(fullName);
            row.mc = std::move(match.name);
            row.bm = std::move(match.code);
        }
        if (!is_blank_cell(guigeCell))
            row.ggxh = std::move(guigeCell);
        else if (!fullName.isEmpty())
            row.ggxh = derived_guige(fullName);
        row.spqm = fullName.isEmpty() ? QStringLiteral("-") : std::move(fullName);
        break;
    }
    }
}

SheetRows read_sheet_rows(const wb::Worksheet &sheet, Layout layout, const ColumnSet &columns, const CodeIndex &codes,
                          const QString &rate, int first, int last, const std::function<bool()> &stopped)
{
    SheetRows out;
    const size_t n = size_t(std::max(0, last - first + 1));
    out.verdicts.resize(n);
    out.rows.resize(n);
    std::mutex failureLock;
    par::for_ranges(n, ROWS_PER_THREAD, [&](size_t begin, size_t end) {
        // The reader's memory of number texts and specifications is its own.
        const RowReader reader(sheet, layout, columns, codes, rate);
        for (size_t i = begin; i < end; ++i) {
            if ((i - begin) % STOP_CHECK_ROWS == 0 && stopped())
                return;
            const int m = first + int(i);
            try {
                RowOutcome outcome = reader.read(m);
                out.verdicts[i] = {outcome.kind, outcome.question};
                if (outcome.kind == RowOutcome::Row)
                    out.rows[i] = std::move(outcome.row);
            } catch (...) {
                const std::lock_guard<std::mutex> hold(failureLock);
                if (out.failedAt == 0 || m < out.failedAt) {
                    out.failedAt = m;
                    out.failure = std::current_exception();
                }
                return;
            }
        }
    });
    return out;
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
            return same(a.spqm, b.spqm) && same(a.dw, b.dw) && same(a.dj, b.dj);
        return same(a.mc, b.mc) && same(a.ggxh, b.ggxh) && same(a.dw, b.dw) && same(a.dj, b.dj)
               && (!a.mc.isEmpty() || same(a.spqm, b.spqm));
    }

private:
    // Equal rows mostly share their texts (the workbook and the reader hand out one string for
    // a text met again): those need no comparing.
    static bool same(const QString &a, const QString &b)
    {
        return a.constData() == b.constData() ? a.size() == b.size() : a == b;
    }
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

void merge_equal_items(ItemRows &rows, RowPositions &positions, Layout layout)
{
    const size_t n = positions.size();
    const MergeKey key(layout);
    auto row_at = [&](size_t k) -> ItemRow & { return rows[size_t(positions[k])]; };
    // Open addressing over the groups' first rows with their keys' hashes (a row is compared only
    // with rows of the same hash): a few allocations for the whole list, none per row.
    size_t capacity = 16;
    while (capacity < n * 2)
        capacity *= 2;
    struct Slot
    {
        uint hash = 0;
        int first = -1; // index into positions
    };
    std::vector<Slot, mem::LargeAllocator<Slot>> table(capacity);
    std::vector<double, mem::LargeAllocator<double>> sums(n, 0.0);
    std::vector<bool> merged(n, false); // a first row that others were added to
    std::vector<bool> added(n, false);  // a row added to an earlier one
    bool any = false;
    for (size_t k = 0; k < n; ++k) {
        const ItemRow &row = row_at(k);
        const uint hash = key.hash(row);
        size_t s = hash & (capacity - 1);
        while (table[s].first >= 0 && (table[s].hash != hash || !key.equal(row_at(size_t(table[s].first)), row)))
            s = (s + 1) & (capacity - 1);
        const double quantity = (row.quantity ? row.quantity : num::read_number(row.sl)).value_or(0.0);
        if (table[s].first < 0) {
            table[s] = Slot{hash, int(k)};
            sums[k] = quantity;
        } else {
            const auto first = size_t(table[s].first);
            sums[first] += quantity;
            merged[first] = true;
            added[k] = true;
            any = true;
        }
    }
    if (!any)
        return;
    size_t kept = 0;
    for (size_t k = 0; k < n; ++k) {
        if (added[k])
            continue;
        if (merged[k]) {
            ItemRow &row = row_at(k);
            row.sl = num::shortest_text(sums[k]);
            row.quantity = num::read_number(row.sl);
        }
        positions[kept++] = positions[k];
    }
    positions.resize(kept);
}

namespace {
// A variant holding the text, which is moved in: no count of the shared text changes.
QVariant text_variant(QString &text)
{
    QVariant v{QString()};
    static_cast<QString *>(v.data())->swap(text);
    return v;
}
} // namespace

ListRows to_list_rows(ItemRows &rows, const RowPositions &positions, const QString &rate)
{
    const int n = int(positions.size());
    ListRows out;
    out.reserve(n);
    for (int i = 0; i < n; ++i)
        out.append(ListRow()); // the shared empty vector: no allocation yet
    // The fields that every row shares are made once; each row copies them.
    const QVariant zero(0), rateValue(rate);
    const ListRows::iterator first = out.begin();
    // Each row is a block of fresh memory: a long list is built by a few threads side by side.
    par::for_ranges(size_t(n), ROWS_PER_THREAD, [&](size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i) {
            ItemRow &r = rows[size_t(positions[i])];
            ListRow row;
            row.reserve(LIST_ROW_FIELDS);
            for (QString *text : {&r.spqm, &r.mc, &r.bm, &r.ggxh, &r.dw, &r.sl, &r.dj})
                row.append(text_variant(*text));
            row.append(zero);
            row.append(zero);
            row.append(rateValue);
            row.append(zero);
            row.append(zero);
            row.append(zero);
            first[int(i)] = std::move(row);
        }
    });
    return out;
}

} // namespace salelist
