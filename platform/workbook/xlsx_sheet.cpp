// The cell records of an xlsx worksheet part (xlsx_sheet.h).

#include "platform/workbook/xlsx_sheet.h"

#include "platform/workbook/always_inline.h"
#include "platform/workbook/dates.h"
#include "platform/workbook/source.h"
#include "platform/workbook/xlsx_text.h"
#include "platform/workbook/xlsx_values.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

namespace wb::detail {
namespace {

constexpr size_t MAX_CELLS = 20'000'000;  // cell records of one worksheet

// The first `c` or `stop` in [p, e), null when neither is there. The values and texts of cells
// are a few bytes long: a loop finds their end sooner than a call to memchr, which takes over
// for a longer one.
inline const char *find_short(const char *p, const char *e, char c, char stop)
{
    for (const char *const near = std::min(e, p + 32); p < near; ++p)
        if (*p == c || *p == stop)
            return p;
    if (p == e)
        return nullptr;
    const char *found = static_cast<const char *>(std::memchr(p, c, size_t(e - p)));
    const char *other = static_cast<const char *>(std::memchr(p, stop, size_t((found ? found : e) - p)));
    return other ? other : found;
}

// The cell records of one worksheet part, read token by token.
class SheetParser
{
public:
    SheetParser(const QString &path, const QString &part, SheetData &data, const std::vector<bool> &dateStyle,
                uint32_t sharedCount, Keeper &keeper)
        : m_path(path), m_part(part), m_data(data), m_dateStyle(dateStyle), m_sharedCount(sharedCount)
        , m_keeper(keeper), m_texts(keeper, part)
    {
        m_rich.cache = &m_texts;
    }

    // Reads the part's bytes from source, at most size of them. Throws XmlScanError or AppError.
    void run(XmlScanner::Source source, quint64 size)
    {
        m_data.reserve(size_t(size / 30));
        XmlScanner x(std::move(source), size);
        for (XmlScanner::Token tok;;) {
            // Nearly every byte of a worksheet is in cells of a few shapes: those are taken
            // whole, the rest token by token.
            if (!m_stack.empty() && m_stack.back() == Row && whole_cell(x))
                continue;
            if ((tok = x.next()) == XmlScanner::End)
                break;
            if (tok == XmlScanner::StartTag)
                m_stack.push_back(start(x));
            else if (tok == XmlScanner::EndTag)
                end();
            else if (!m_stack.empty() && (m_stack.back() == V || m_stack.back() == T))
                append_text(x, m_stack.back() == V ? m_value : m_rich.chunk);
        }
        count_cells();
    }

private:
    enum Ctx : uint8_t { Other, Sheet, Row, Cell, V, Is, Run, T, Skip };
    enum Type { TNumber, TShared, TStr, TBool, TError, TInline, TDate };

    // The attributes of a <c> that the reader uses, raw; a null view for a missing one.
    struct CellAttributes
    {
        std::string_view r, s, t;
    };

    // The bytes of a cell taken whole (whole_cell), from p up to e.
    struct CellBytes
    {
        const char *p;
        const char *const e;

        // Passes the blanks; false when the bytes end there.
        WB_ALWAYS_INLINE bool skip_blanks()
        {
            for (; p < e; ++p)
                if (*p != ' ' && *p != '\t' && *p != '\n' && *p != '\r')
                    return true;
            return false;
        }
        // Passes over `literal` when the bytes go on with it.
        WB_ALWAYS_INLINE bool take(std::string_view literal)
        {
            if (size_t(e - p) < literal.size() || std::memcmp(p, literal.data(), literal.size()) != 0)
                return false;
            p += literal.size();
            return true;
        }
        // TEXT up to the next '<', without references.
        WB_ALWAYS_INLINE bool take_text(std::string_view &text)
        {
            const char *lt = find_short(p, e, '<', '&');
            if (!lt || *lt != '<')
                return false;
            text = std::string_view(p, size_t(lt - p));
            p = lt;
            return true;
        }
    };

    // What a cell taken whole holds.
    struct CellContent
    {
        enum { Empty, Value, Inline } kind = Empty;
        std::string_view text;  // of <v> or <t>
    };

    AppError bad_cell() const
    {
        return bad_cell_error(m_path, m_part, m_row, m_col);
    }

    Ctx start(const XmlScanner &x)
    {
        const Ctx parent = m_stack.empty() ? Other : m_stack.back();
        const std::string_view name = x.name();
        switch (parent) {
        case Other:
            return name == "sheetData" ? Sheet : Other;
        case Sheet:
            if (name != "row")
                return Skip;
            begin_row(x);
            return Row;
        case Row: {
            if (name != "c")
                return Skip;
            CellAttributes a;  // attribute() leaves a missing one null
            x.attribute("r", a.r);
            x.attribute("s", a.s);
            x.attribute("t", a.t);
            begin_cell(a);
            return Cell;
        }
        case Cell:
            if (name == "v") {
                m_value.clear();
                return V;
            }
            if (name == "is") {
                m_rich.begin();
                return Is;
            }
            if (name == "f")
                m_formula = true;  // never evaluated: the cell gives its cached value, if any
            return Skip;
        case Is:
        case Run:
            if (name == "t") {
                m_rich.begin_t();
                return T;
            }
            return parent == Is && name == "r" ? Run : Skip;  // rPh and phoneticPr are skipped
        default:
            return Skip;
        }
    }

    void end()
    {
        const Ctx ctx = m_stack.back();
        m_stack.pop_back();
        switch (ctx) {
        case T:
            m_rich.end_t();
            break;
        case Is:
            end_is();
            break;
        case V:
            end_v(m_value);
            break;
        case Cell:
            end_cell();
            break;
        default:
            break;
        }
    }

    void end_is()
    {
        if (!m_stored && m_type == TInline) {
            add_text(std::move(m_rich.text), CellRecord::OwnText, m_rich.kept);
            m_stored = true;
        }
    }

    void end_v(std::string_view value)
    {
        if (m_stored)
            return;
        // An empty <v> of a cell whose value is no text: a formula that was never calculated
        // (the cell reads empty, as before recalculation), else a damaged cell (end_cell).
        if (m_type != TStr && m_type != TInline && trimmed(value).empty()) {
            m_emptyValue = true;
            return;
        }
        store_value(value);
        m_stored = true;
    }

    void end_cell()
    {
        if (!m_stored && m_emptyValue && !m_formula)
            throw bad_cell();
        if (!m_stored)
            m_data.add_blank(m_row, m_col);  // a cell that carries only a style still counts
        if (m_data.size() >= m_counted + 4096)
            count_cells();
        if (m_data.size() > MAX_CELLS)
            throw error_too_large(m_path, m_part);
    }

    // A whole <c> at the scanner's place in one of the shapes that nearly every cell has
    // (written without prefixes, blanks or references in its texts):
    //     <c ATTRS/>   <c ATTRS></c>   <c ATTRS><v>TEXT</v></c>
    //     <c ATTRS><is><t>TEXT</t></is></c>   (also <t xml:space="preserve">)
    // where ATTRS are r, s and t, each at most once, in any order. Such a cell is read with the
    // same steps as token by token, and passed over; false, with nothing read, for any other
    // shape, which next() then takes.
    bool whole_cell(XmlScanner &x)
    {
        if (x.depth() > 16)
            return false;  // far from the nesting limit, which next() checks
        const std::string_view in = x.unread();
        CellBytes c{in.data(), in.data() + in.size()};
        CellAttributes a;
        bool selfClosing = false;
        if (!take_cell_start(c, a, selfClosing))
            return false;
        CellContent content;
        if (!selfClosing && !take_cell_content(c, content))
            return false;
        store_whole_cell(a, content);
        x.skip(size_t(c.p - in.data()));
        return true;
    }

    // "<c ATTRS>" or "<c ATTRS/>".
    static WB_ALWAYS_INLINE bool take_cell_start(CellBytes &c, CellAttributes &a, bool &selfClosing)
    {
        if (c.e - c.p < 4 || c.p[0] != '<' || c.p[1] != 'c' || !(c.p[2] == ' ' || c.p[2] == '>' || c.p[2] == '/'))
            return false;
        c.p += 2;
        for (;;) {
            if (!c.skip_blanks())
                return false;
            if (*c.p == '>') {
                ++c.p;
                return true;
            }
            if (*c.p == '/') {
                selfClosing = true;
                return c.take("/>");
            }
            if (!take_attribute(c, a))
                return false;
        }
    }

    // r="...", s="..." or t="..." (or in single quotes), not met before in the tag.
    static WB_ALWAYS_INLINE bool take_attribute(CellBytes &c, CellAttributes &a)
    {
        std::string_view *value = *c.p == 'r' ? &a.r : *c.p == 's' ? &a.s : *c.p == 't' ? &a.t : nullptr;
        if (!value || value->data() || c.e - c.p < 3 || c.p[1] != '=' || (c.p[2] != '"' && c.p[2] != '\''))
            return false;
        const char quote = c.p[2];
        const char *const start = c.p + 3;
        const char *const close = find_short(start, c.e, quote, '<');
        if (!close || *close != quote)
            return false;
        *value = std::string_view(start, size_t(close - start));
        c.p = close + 1;
        return true;
    }

    // What follows "<c ATTRS>": nothing, <v>TEXT</v> or <is><t>TEXT</t></is>; then "</c>".
    static WB_ALWAYS_INLINE bool take_cell_content(CellBytes &c, CellContent &content)
    {
        if (c.take("<v>")) {
            if (!c.take_text(content.text) || !c.take("</v>"))
                return false;
            content.kind = CellContent::Value;
        } else if (c.take("<is><t>") || c.take("<is><t xml:space=\"preserve\">")) {
            if (!c.take_text(content.text) || !c.take("</t></is>"))
                return false;
            content.kind = CellContent::Inline;
        }
        return c.take("</c>");
    }

    // The steps that the cell's tokens would take.
    WB_ALWAYS_INLINE void store_whole_cell(const CellAttributes &a, const CellContent &content)
    {
        begin_cell(a);
        if (content.kind == CellContent::Value) {
            end_v(content.text);
        } else if (content.kind == CellContent::Inline) {
            m_rich.begin();
            m_rich.end_t(content.text);
            end_is();
        }
        end_cell();
    }

    void begin_row(const XmlScanner &x)
    {
        std::string_view r;
        uint32_t n = m_row + 1;  // a row without r follows the one before
        if (x.attribute("r", r) && (!parse_uint(r, n) || n == 0))
            throw error_corrupt(m_path, QStringLiteral("%1 中的行号 %2 无效").arg(m_part, QString::fromUtf8(r.data(), int(r.size()))));
        if (n > MAX_ROW)
            throw error_corrupt(m_path, QStringLiteral("%1 的行数超出范围").arg(m_part));
        m_row = n;
        m_col = 0;
    }

    void begin_cell(const CellAttributes &a)
    {
        const std::string_view ref = a.r, t = a.t, st = a.s;
        if (!ref.data()) {  // a cell without r follows the one before
            if (m_row == 0)
                m_row = 1;
            if (++m_col > MAX_COL)
                throw error_corrupt(m_path, QStringLiteral("%1 的列数超出范围").arg(m_part));
        } else if (!parse_ref(ref, m_row, m_col)) {
            throw error_corrupt(m_path, QStringLiteral("%1 中的单元格地址 %2 无效").arg(m_part, QString::fromUtf8(ref.data(), int(ref.size()))));
        }
        uint32_t style = 0;
        m_isDate = st.data() && parse_uint(st, style) && style < m_dateStyle.size() && m_dateStyle[style];
        if (!t.data() || t.empty() || t == "n")
            m_type = TNumber;
        else if (t == "s")
            m_type = TShared;
        else if (t == "str")
            m_type = TStr;
        else if (t == "inlineStr")
            m_type = TInline;
        else if (t == "b")
            m_type = TBool;
        else if (t == "e")
            m_type = TError;
        else if (t == "d")
            m_type = TDate;
        else
            throw bad_cell();
        m_stored = false;
        m_formula = false;
        m_emptyValue = false;
    }

    // `value`: the text of the cell's <v>, references resolved.
    void store_value(std::string_view value)
    {
        const QString text = m_type == TNumber || m_type == TShared || m_type == TBool
                                 ? QString()
                                 : QString::fromUtf8(value.data(), int(value.size()));
        switch (m_type) {
        case TNumber: {
            double d = 0;
            if (!parse_double(value, d))
                throw bad_cell();
            m_data.add_number(m_row, m_col, d, m_isDate ? CellRecord::Date : CellRecord::Number);
            break;
        }
        case TShared: {
            uint32_t index = 0;
            if (!parse_uint(value, index) || index >= m_sharedCount)
                throw bad_cell();
            m_data.add_shared(m_row, m_col, index);
            break;
        }
        case TBool:
            m_data.add_number(m_row, m_col, trimmed(value) == "0" ? 0.0 : 1.0, CellRecord::Boolean);
            break;
        case TError:
            add_text(text, CellRecord::Error);
            break;
        case TDate:
            add_text(iso_date_to_text(text.trimmed()), CellRecord::DateText);
            break;
        case TStr:
        case TInline:
            add_text(text);
            break;
        }
    }

    // Appends the scanner's text to `out`, which becomes a string of 2 bytes per byte at most.
    void append_text(const XmlScanner &x, std::string &out)
    {
        x.append_text(out);
        m_keeper.check_room(2 * (out.size() + size_t(m_rich.text.size())), m_part);
    }

    // `kept`: the keeper has the text already.
    void add_text(QString text, CellRecord::Kind kind = CellRecord::OwnText, bool kept = false)
    {
        m_keeper.charge(sizeof(QString), m_part);
        m_data.add_text(m_row, m_col, kept ? std::move(text) : m_keeper.keep(std::move(text), m_part), kind);
    }

    // Counts the cell records added since the last count.
    void count_cells()
    {
        m_keeper.charge((m_data.size() - m_counted) * sizeof(CellRecord), m_part);
        m_counted = m_data.size();
    }

    const QString &m_path;
    const QString &m_part;
    SheetData &m_data;
    const std::vector<bool> &m_dateStyle;
    const uint32_t m_sharedCount;
    Keeper &m_keeper;
    size_t m_counted = 0;  // cell records counted by m_keeper
    std::vector<Ctx> m_stack;
    TextCache m_texts;  // inline texts: a sheet holds many
    RichText m_rich;
    std::string m_value;  // the text of <v>, reused for every cell
    uint32_t m_row = 0, m_col = 0;
    Type m_type = TNumber;
    bool m_isDate = false;
    bool m_stored = false;
    bool m_formula = false;     // the cell has an <f>
    bool m_emptyValue = false;  // the cell has an empty <v> that was not stored
};

} // namespace

void read_sheet_cells(XmlScanner::Source source, quint64 size, const QString &path, const QString &part,
                      SheetData &data, const std::vector<bool> &dateStyle, uint32_t sharedCount, Keeper &keeper)
{
    SheetParser(path, part, data, dateStyle, sharedCount, keeper).run(std::move(source), size);
}

AppError bad_cell_error(const QString &path, const QString &part, uint32_t row, uint32_t col)
{
    return error_corrupt(path, QStringLiteral("%1 中第 %2 行第 %3 列的单元格无法识别").arg(part).arg(row).arg(col));
}

} // namespace wb::detail
