/*
 * Builds the in-memory model behind NewWorkbook and NewWorksheet: A1 references and cell positions
 * are checked against the sheet limits, and values, row heights, column widths and styles are
 * stored in growable per-sheet vectors. Styles and number formats are interned into per-sheet
 * tables, so a cell or column keeps only a small index into them. Every styling call goes through
 * restyle, which works out the new style once for each pair of an old style and a variant, then
 * points the cells at it. The workbook owns its sheets through unique_ptr, so a reference to a
 * sheet stays valid while later sheets are added, until close().
 */
#include "platform/workbook/new_workbook.h"

#include "core/errors.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <unordered_map>

namespace wb {

namespace {

// The largest row and column a worksheet allows; check_cell refuses any position outside 1 to
// these values, inclusive.
constexpr int MAX_ROW = 1048576;
constexpr int MAX_COL = 16384;

void check_cell(int row, int col)
{
    if (row < 1 || row > MAX_ROW || col < 1 || col > MAX_COL)
        throw AppError(QStringLiteral("单元格位置超出工作表范围：第 %1 行第 %2 列").arg(row).arg(col));
}

// Both corners must lie in the sheet and the last must not come before the first; Range::parse
// orders its corners, but Range's constructor takes them as given, so a reversed constructed range
// is refused here.
void check_range(const Range &r)
{
    check_cell(r.first_row, r.first_col);
    check_cell(r.last_row, r.last_col);
    if (r.last_row < r.first_row || r.last_col < r.first_col)
        throw AppError(QStringLiteral("单元格区域无效"));
}

} // namespace

// ---- Range and palette

Range Range::parse(const QString &a1)
{
    // Dollar signs are accepted and dropped; each corner is one to three letters and one to seven
    // digits, and the second corner is optional.
    static const QRegularExpression re(QStringLiteral("^\\$?([A-Za-z]{1,3})\\$?(\\d{1,7})(?::\\$?([A-Za-z]{1,3})\\$?(\\d{1,7}))?$"));
    const auto m = re.match(a1.trimmed());
    if (!m.hasMatch())
        throw AppError(QStringLiteral("单元格区域无效：%1").arg(a1));
    // Letters count in base 26 with digits 1 to 26, so "AB" gives 1 * 26 + 2 = 28; "ZZZ" gives
    // 18278, which passes the pattern but is then refused by check_range because it exceeds
    // MAX_COL.
    auto col_of = [](const QString &letters) {
        int c = 0;
        for (QChar ch : letters)
            c = c * 26 + (ch.toUpper().unicode() - 'A' + 1);
        return c;
    };
    Range r;
    r.first_col = col_of(m.captured(1));
    r.first_row = m.captured(2).toInt();
    // A single reference repeats its corner, so "G3" becomes rows 3 to 3 and columns 7 to 7.
    r.last_col = m.captured(3).isEmpty() ? r.first_col : col_of(m.captured(3));
    r.last_row = m.captured(4).isEmpty() ? r.first_row : m.captured(4).toInt();
    // Reversed corners are put in order, so "C5:A1" gives the same range as "A1:C5"; a row of 0 is
    // still refused by check_range.
    if (r.last_row < r.first_row)
        std::swap(r.first_row, r.last_row);
    if (r.last_col < r.first_col)
        std::swap(r.first_col, r.last_col);
    check_range(r);
    return r;
}

// Inverse of the letter count in parse: 28 gives rem 1 ("B"), then col 1 gives rem 0 ("A"), so the
// result is "AB"; a col of 0 or below gives an empty string.
QString column_letters(int col)
{
    QString out;
    while (col > 0) {
        const int rem = (col - 1) % 26;
        out.prepend(QChar('A' + rem));
        col = (col - 1) / 26;
    }
    return out;
}

long palette_rgb(int index)
{
    static const long PALETTE[56] = {
        0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF,
        0x800000, 0x008000, 0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080,
        0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF, 0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF,
        0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000, 0x008080, 0x0000FF,
        0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99,
        0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699, 0x969696,
        0x003366, 0x339966, 0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333,
    };
    // Any index outside 1 to 56 gives -1, which set_fill and set_font_color take as invalid.
    return index >= 1 && index <= 56 ? PALETTE[index - 1] : -1;
}

// ---- NewWorksheet

bool NewWorksheet::Style::operator==(const Style &o) const
{
    // Compares every field, so intern reuses a table entry only for an identical style.
    return font_color == o.font_color && fill == o.fill && align == o.align && borders == o.borders
           && number_format == o.number_format;
}

NewWorksheet::NewWorksheet(QString name) : m_name(std::move(name))
{
    // Entry 0 of each table exists from the start, so a zero style or format index always names
    // something.
    m_styles.push_back(Style());
    m_formats.push_back(QStringLiteral("General"));
}

NewWorksheet::~NewWorksheet() = default;

// Searches linearly and returns the index of an equal style, or appends a new one; because indexes
// are stored as uint16_t, the table is capped at 0xFFFF entries, and going past that throws.
uint16_t NewWorksheet::intern(const Style &style)
{
    for (size_t i = 0; i < m_styles.size(); ++i)
        if (m_styles[i] == style)
            return uint16_t(i);
    if (m_styles.size() >= 0xFFFF)
        throw AppError(QStringLiteral("工作表“%1”的单元格格式过多").arg(m_name));
    m_styles.push_back(style);
    return uint16_t(m_styles.size() - 1);
}

// Adds default Column entries so that the 1-based col exists; callers check col first.
NewWorksheet::Column &NewWorksheet::column_at(int col)
{
    if (size_t(col) > m_columns.size())
        m_columns.resize(size_t(col));
    return m_columns[size_t(col - 1)];
}

// Grows the row list and the row's cell list as far as needed; cells that already exist keep their
// values and styles.
NewWorksheet::Cell &NewWorksheet::cell(int row, int col)
{
    if (size_t(row) > m_rows.size())
        m_rows.resize(size_t(row));
    auto &cells = m_rows[size_t(row - 1)];
    if (size_t(col) > cells.size()) {
        const size_t from = cells.size();
        cells.resize(size_t(col));
        // A cell made in a formatted column starts with the column's format.
        for (size_t c = from; c < cells.size() && c < m_columns.size(); ++c) {
            if (m_columns[c].styled) {
                cells[c].styled = true;
                cells[c].style = m_columns[c].style;
            }
        }
    }
    return cells[size_t(col - 1)];
}

const std::vector<NewWorksheet::Cell> &NewWorksheet::row_cells(int row) const
{
    // A row past the end reads as an empty vector, so callers need not check row_count first.
    static const std::vector<Cell> none;
    return row >= 1 && size_t(row) <= m_rows.size() ? m_rows[size_t(row - 1)] : none;
}

double NewWorksheet::row_height(int row) const
{
    // Returns -1 both past the end and for rows inside the vector that were never given a height.
    return row >= 1 && size_t(row) <= m_heights.size() ? m_heights[size_t(row - 1)] : -1;
}

const NewWorksheet::Column &NewWorksheet::column(int col) const
{
    static const Column none;
    return col >= 1 && size_t(col) <= m_columns.size() ? m_columns[size_t(col - 1)] : none;
}

void NewWorksheet::set_text(int row, int col, const QString &text)
{
    check_cell(row, col);
    Cell &c = cell(row, col);
    c.kind = Cell::Text;
    c.text = text;
}

void NewWorksheet::set_number(int row, int col, double value)
{
    check_cell(row, col);
    Cell &c = cell(row, col);
    c.kind = Cell::Number;
    c.number = value;
    c.text.clear();
}

void NewWorksheet::set_column_width(int col, double width)
{
    // Row 1 is passed only so that check_cell validates the column alone.
    check_cell(1, col);
    if (width < 0 || width > 255)
        throw AppError(QStringLiteral("列宽无效：%1").arg(width));
    column_at(col).width = width;
}

void NewWorksheet::set_row_height(int row, double height)
{
    set_row_height(Range(row, 1, row, 1), height);
}

void NewWorksheet::set_row_height(const Range &range, double height)
{
    check_range(range);
    if (height < 0 || height > 409)
        throw AppError(QStringLiteral("行高无效：%1").arg(height));
    // Rows filled in by the resize get -1 (the default height); for example, setting rows 3 to 4
    // on an empty sheet gives {-1, -1, h, h}.
    if (size_t(range.last_row) > m_heights.size())
        m_heights.resize(size_t(range.last_row), -1);
    std::fill(m_heights.begin() + (range.first_row - 1), m_heights.begin() + range.last_row, height);
}

// Applies `change(style, row, col)` to every cell of the range. `variant(row, col)` names the
// few different changes one operation makes (0..15), so that each (style, variant) pair is
// worked out once.
template <class Change>
void NewWorksheet::restyle(const Range &range, Change change)
{
    // The key puts the old style index above a 4-bit variant, so variants must stay below 16; for
    // a uniform change over 1200 cells that share one style, intern runs once.
    check_range(range);
    std::unordered_map<uint32_t, uint16_t> done;
    for (int r = range.first_row; r <= range.last_row; ++r) {
        for (int c = range.first_col; c <= range.last_col; ++c) {
            Cell &cl = cell(r, c);
            const unsigned variant = change.variant(r, c);
            const uint32_t key = (uint32_t(cl.style) << 4) | variant;
            auto it = done.find(key);
            if (it == done.end()) {
                // A copy is changed, so the old style stays in the table for any other cell that
                // still uses it.
                Style s = m_styles[cl.style];
                change.apply(s, variant);
                it = done.emplace(key, intern(s)).first;
            }
            cl.style = it->second;
            // The cell is marked styled even when the style it ends up with equals the old one, so
            // it is kept as a styled blank.
            cl.styled = true;
        }
    }
}

namespace {

// Adapts a one-argument lambda to restyle's variant and apply calls, with the single variant 0.
template <class F>
struct Uniform
{
    F f;
    unsigned variant(int, int) const { return 0; }
    void apply(NewWorksheet::Style &s, unsigned) const { f(s); }
};
template <class F> Uniform<F> uniform(F f) { return Uniform<F>{f}; }

} // namespace

void NewWorksheet::set_borders(const Range &range, unsigned lines)
{
    struct Borders
    {
        Range r;
        unsigned lines;
        // Picks the cell's own sides from the range's lines; for A1:C3 with EdgeTop |
        // InsideHorizontal, B1 gets top and bottom, B2 gets top and bottom, and B3 gets top only,
        // because bottom on the last row needs EdgeBottom.
        unsigned variant(int row, int col) const
        {
            unsigned sides = 0;
            if (col == r.first_col ? (lines & EdgeLeft) : (lines & InsideVertical))
                sides |= EdgeLeft;
            if (col == r.last_col ? (lines & EdgeRight) : (lines & InsideVertical))
                sides |= EdgeRight;
            if (row == r.first_row ? (lines & EdgeTop) : (lines & InsideHorizontal))
                sides |= EdgeTop;
            if (row == r.last_row ? (lines & EdgeBottom) : (lines & InsideHorizontal))
                sides |= EdgeBottom;
            return sides;
        }
        // Sides are added to the cell's existing borders and never removed.
        void apply(Style &s, unsigned sides) const { s.borders |= sides; }
    };
    restyle(range, Borders{range, lines});
}

void NewWorksheet::set_fill(const Range &range, int colorIndex)
{
    // The colour is checked before any cell is touched, so a bad index leaves the sheet unchanged.
    if (palette_rgb(colorIndex) < 0)
        throw AppError(QStringLiteral("颜色编号无效：%1").arg(colorIndex));
    restyle(range, uniform([colorIndex](Style &s) { s.fill = colorIndex; }));
}

void NewWorksheet::set_font_color(const Range &range, int colorIndex)
{
    if (palette_rgb(colorIndex) < 0)
        throw AppError(QStringLiteral("颜色编号无效：%1").arg(colorIndex));
    restyle(range, uniform([colorIndex](Style &s) { s.font_color = colorIndex; }));
}

void NewWorksheet::set_alignment(const Range &range, HAlign align)
{
    restyle(range, uniform([align](Style &s) { s.align = align; }));
}

void NewWorksheet::set_column_alignment(int col, HAlign align)
{
    check_cell(1, col);
    Column &column = column_at(col);
    Style s = m_styles[column.style];
    s.align = align;
    column.style = intern(s);
    // The new column style starts from the column's current style, so earlier column settings are
    // kept.
    column.styled = true;
    // Every cell already in the column follows; no cell is made for it.
    for (size_t r = 0; r < m_rows.size(); ++r)
        if (size_t(col) <= m_rows[r].size()
            && (m_rows[r][size_t(col - 1)].kind != Cell::None || m_rows[r][size_t(col - 1)].styled))
            restyle(Range(int(r) + 1, col, int(r) + 1, col), uniform([align](Style &st) { st.align = align; }));
}

void NewWorksheet::set_number_format(const Range &range, const QString &format)
{
    // The index is taken before the append, so it equals the new entry's position: with only
    // "General" stored, a new "0.00" gets index 1; formats match by exact text and are never
    // removed.
    auto found = std::find(m_formats.begin(), m_formats.end(), format);
    int index = int(found - m_formats.begin());
    if (found == m_formats.end())
        m_formats.push_back(format);
    restyle(range, uniform([index](Style &s) { s.number_format = index; }));
}

void NewWorksheet::delete_column(int col)
{
    // The column's cell is erased from each row long enough to have one, shifting later cells
    // left; row heights and the style tables are not changed.
    check_cell(1, col);
    for (auto &cells : m_rows)
        if (size_t(col) <= cells.size())
            cells.erase(cells.begin() + (col - 1));
    if (size_t(col) <= m_columns.size())
        m_columns.erase(m_columns.begin() + (col - 1));
}

// ---- NewWorkbook

NewWorkbook::NewWorkbook() = default;
NewWorkbook::~NewWorkbook() = default;

NewWorksheet &NewWorkbook::add_worksheet(const QString &name)
{
    static const QRegularExpression bad(QStringLiteral("[\\[\\]:*?/\\\\]"));
    // Besides the characters listed, a name may not start or end with an apostrophe.
    if (name.trimmed().isEmpty() || name.size() > 31 || name.contains(bad) || name.startsWith(QLatin1Char('\''))
        || name.endsWith(QLatin1Char('\'')))
        throw AppError(QStringLiteral("工作表名称无效：%1").arg(name));
    // The duplicate check ignores case, so "Sheet1" and "sheet1" clash.
    for (const auto &s : m_sheets)
        if (s->name().compare(name, Qt::CaseInsensitive) == 0)
            throw AppError(QStringLiteral("工作表名称重复：%1").arg(name));
    m_sheets.push_back(std::make_unique<NewWorksheet>(name));
    return *m_sheets.back();
}

NewWorksheet &NewWorkbook::worksheets(int index)
{
    // Indexes are 1-based, as in the add order.
    if (index < 1 || size_t(index) > m_sheets.size())
        throw AppError(QStringLiteral("没有第 %1 个工作表").arg(index));
    return *m_sheets[size_t(index - 1)];
}

void NewWorkbook::close()
{
    // Destroys every sheet, so references returned by add_worksheet or worksheets no longer refer
    // to anything.
    m_sheets.clear();
}

} // namespace wb
