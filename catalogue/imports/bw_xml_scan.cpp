// The scanner of plain 百望 XML exports (see bw_xml_paths.h). It walks the decoded text once,
// without a token object or a string per name, and proves the text well-formed on its own terms:
// whatever it is not sure of (a comment, a processing instruction, CDATA, a document type
// declaration, a name that is not plain ASCII, a declaration of another form, a lone surrogate,
// any fault) makes it give up, and then the full parser reads the whole text.
#include "catalogue/imports/bw_xml_collect.h"
#include "catalogue/imports/bw_xml_paths.h"

#include <QTextCodec>
#include <QVarLengthArray>

namespace imports::bwxml {

namespace {

bool is_space(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

bool is_name_start(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
}

bool is_name_char(char16_t c)
{
    return is_name_start(c) || (c >= u'0' && c <= u'9') || c == u'.' || c == u'-';
}

// A character that may stand as it is in a value or in text, other than the white space that
// asks for care: printable ASCII and the characters of the basic plane XML allows, surrogates
// left out. The markup characters are the caller's to test first.
bool is_plain_char(char16_t c)
{
    return c >= 0x20 && (c < 0xD800 || (c >= 0xE000 && c <= 0xFFFD));
}

bool is_high_surrogate(char16_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}

bool is_low_surrogate(char16_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

// A character reference's value that XML allows.
bool is_allowed_code(quint32 u)
{
    return u == 0x9 || u == 0xA || u == 0xD || (u >= 0x20 && u <= 0xD7FF) || (u >= 0xE000 && u <= 0xFFFD)
        || (u >= 0x10000 && u <= 0x10FFFF);
}

class Scanner
{
public:
    Scanner(const QString &text, Collector &out)
        : m_begin(reinterpret_cast<const char16_t *>(text.utf16())), m_p(m_begin), m_end(m_begin + text.size()),
          m_counted(m_begin), m_out(out)
    {
    }

    // Whether the whole text is a well-formed document the scanner knows; every element was
    // handed to the collector on the way.
    bool run()
    {
        if (starts_with(u"<?xml") && !declaration())
            return false;
        skip_space();
        if (!element_start_here() || !content())
            return false;
        skip_space();
        return m_p == m_end;
    }

private:
    bool at(char16_t c) const { return m_p < m_end && *m_p == c; }

    bool starts_with(QStringView s) const
    {
        return m_end - m_p >= s.size() && QStringView(m_p, s.size()) == s;
    }

    bool take(QStringView s)
    {
        if (!starts_with(s))
            return false;
        m_p += s.size();
        return true;
    }

    // Skips white space; returns whether there was any.
    bool skip_space()
    {
        const char16_t *from = m_p;
        while (m_p < m_end && is_space(*m_p))
            ++m_p;
        return m_p != from;
    }

    bool element_start_here() const { return m_end - m_p >= 2 && m_p[0] == u'<' && is_name_start(m_p[1]); }

    // A name, which must end at white space or at `delimiter` (or `other`); a name that goes on
    // in characters the scanner does not take (a colon, a letter outside ASCII) gives up.
    bool name(QStringView &result, char16_t delimiter, char16_t other = u' ')
    {
        const char16_t *from = m_p;
        if (m_p == m_end || !is_name_start(*m_p))
            return false;
        while (++m_p < m_end && is_name_char(*m_p)) {
        }
        if (m_p == m_end || (*m_p != delimiter && *m_p != other && !is_space(*m_p)))
            return false;
        result = QStringView(from, m_p - from);
        return true;
    }

    // The line (from 1) that `pos` lies on, as the parser counts: a line break is LF, CR or CR LF.
    qint64 line_at(const char16_t *pos)
    {
        for (; m_counted < pos; ++m_counted) {
            if (*m_counted == u'\n' || (*m_counted == u'\r' && (m_counted + 1 == m_end || m_counted[1] != u'\n')))
                ++m_line;
        }
        return m_line;
    }

    // <?xml version="1.0" [encoding="name"] [standalone="yes|no"] ?>, at the very start.
    bool declaration()
    {
        m_p += 5;
        QStringView value;
        if (!skip_space() || !take(u"version") || !equals_literal(value) || value != u"1.0")
            return false;
        bool space = skip_space();
        if (space && take(u"encoding")) {
            if (!equals_literal(value) || !is_known_encoding(value))
                return false;
            space = skip_space();
        }
        if (space && take(u"standalone")) {
            if (!equals_literal(value) || (value != u"yes" && value != u"no"))
                return false;
            skip_space();
        }
        return take(u"?>");
    }

    // = "value" or = 'value' of a declaration: ASCII letters, digits, '.', '_' and '-' only.
    bool equals_literal(QStringView &value)
    {
        char16_t quote;
        if (!equals_quote(quote))
            return false;
        const char16_t *from = m_p;
        while (m_p < m_end && is_name_char(*m_p))
            ++m_p;
        if (!at(quote))
            return false;
        value = QStringView(from, m_p - from);
        ++m_p;
        return true;
    }

    // '=' with white space around it and the opening quote of a value, which gives `quote`.
    bool equals_quote(char16_t &quote)
    {
        skip_space();
        if (!at(u'='))
            return false;
        ++m_p;
        skip_space();
        if (m_p == m_end || (*m_p != u'"' && *m_p != u'\''))
            return false;
        quote = *m_p++;
        return true;
    }

    // The parser accepts an encoding name only when Qt has a codec of that name.
    static bool is_known_encoding(QStringView name)
    {
        return !name.isEmpty() && is_name_start(name.front().unicode()) && name.front() != QLatin1Char('_')
            && QTextCodec::codecForName(name.toLatin1()) != nullptr;
    }

    // From the document element's start tag to its end tag.
    bool content()
    {
        QVarLengthArray<QStringView, 16> open; // names of the open elements
        for (;;) {
            if (!text())
                return false;
            ++m_p; // '<'
            if (at(u'/')) {
                ++m_p;
                QStringView closing;
                if (!name(closing, u'>') || closing != open.back())
                    return false;
                skip_space();
                if (!at(u'>'))
                    return false;
                ++m_p;
                open.pop_back();
                m_out.end_element();
            } else if (m_p < m_end && is_name_start(*m_p)) {
                QStringView element;
                bool empty = false;
                if (!start_tag(element, empty))
                    return false;
                if (empty)
                    m_out.end_element();
                else
                    open.append(element);
            } else {
                return false; // a comment, CDATA, a processing instruction, a stray '<'
            }
            if (open.isEmpty())
                return true;
        }
    }

    // A start tag after its '<': the name, the attributes, '>' or '/>' (`empty`).
    bool start_tag(QStringView &element, bool &empty)
    {
        if (!name(element, u'>', u'/'))
            return false;
        const bool isRow = m_out.start_element(element);
        QVarLengthArray<QStringView, 16> names;
        for (;;) {
            const bool space = skip_space();
            if (at(u'>') || (at(u'/') && m_p + 1 < m_end && m_p[1] == u'>')) {
                empty = *m_p == u'/';
                m_p += empty ? 2 : 1;
                if (isRow) // the parser gives a start tag the line its '>' stands on
                    m_out.end_row(line_at(m_p));
                return true;
            }
            QStringView attribute;
            QStringView value;
            if (!space || !name(attribute, u'=') || repeats(names, attribute) || !equals_value(value))
                return false;
            names.append(attribute);
            if (isRow)
                m_out.attribute(attribute, value);
        }
    }

    static bool repeats(const QVarLengthArray<QStringView, 16> &names, QStringView name)
    {
        for (QStringView seen : names)
            if (seen == name)
                return true;
        return false;
    }

    // = followed by a quoted value, delivered as the parser does: references resolved, a tab,
    // LF, CR or CR LF read as one blank.
    bool equals_value(QStringView &value)
    {
        char16_t quote;
        if (!equals_quote(quote))
            return false;
        const char16_t *from = m_p;
        while (m_p < m_end && *m_p != quote && *m_p != u'<' && *m_p != u'&' && is_plain_char(*m_p))
            ++m_p;
        if (at(quote)) {
            value = QStringView(from, m_p - from);
            ++m_p;
            return true;
        }
        m_scratch.clear();
        m_scratch.append(reinterpret_cast<const QChar *>(from), int(m_p - from));
        while (m_p < m_end && *m_p != quote) {
            const char16_t c = *m_p;
            if (c == u'&') {
                if (!reference(&m_scratch))
                    return false;
            } else if (c == u'\t' || c == u'\n' || c == u'\r') {
                m_scratch += QLatin1Char(' ');
                m_p += (c == u'\r' && m_p + 1 < m_end && m_p[1] == u'\n') ? 2 : 1;
            } else if (c == u'<') {
                return false;
            } else {
                const int n = char_length();
                if (n == 0)
                    return false;
                m_scratch.append(reinterpret_cast<const QChar *>(m_p), n);
                m_p += n;
            }
        }
        if (m_p == m_end)
            return false;
        ++m_p;
        value = m_scratch;
        return true;
    }

    // The length of the allowed character at m_p (a surrogate pair is one), 0 if there is none.
    int char_length() const
    {
        const char16_t c = *m_p;
        if (is_plain_char(c))
            return 1;
        if (is_high_surrogate(c) && m_p + 1 < m_end && is_low_surrogate(m_p[1]))
            return 2;
        return 0;
    }

    // Text up to the next '<' (which must come): allowed characters, valid references, no "]]>".
    bool text()
    {
        while (m_p < m_end) {
            const char16_t c = *m_p;
            if (c == u'<')
                return true;
            if (c == u'&') {
                if (!reference(nullptr))
                    return false;
                continue;
            }
            if (c == u'>' && m_p - m_begin >= 2 && m_p[-1] == u']' && m_p[-2] == u']')
                return false;
            if (is_space(c)) {
                ++m_p;
                continue;
            }
            const int n = char_length();
            if (n == 0)
                return false;
            m_p += n;
        }
        return false;
    }

    // A reference at '&': one of the five predefined entities or a character reference that
    // names an allowed character; its character is appended to `out` when one is given.
    bool reference(QString *out)
    {
        ++m_p;
        static const struct
        {
            const char16_t *name;
            char16_t c;
        } predefined[] = {{u"lt;", u'<'}, {u"gt;", u'>'}, {u"amp;", u'&'}, {u"quot;", u'"'}, {u"apos;", u'\''}};
        if (!at(u'#')) {
            for (const auto &entity : predefined) {
                if (take(entity.name)) {
                    if (out)
                        *out += QChar(entity.c);
                    return true;
                }
            }
            return false;
        }
        ++m_p;
        const bool hex = at(u'x');
        if (hex)
            ++m_p;
        quint32 code = 0;
        int digits = 0;
        for (; m_p < m_end && digits <= 8; ++m_p, ++digits) {
            const char16_t c = *m_p;
            int d;
            if (c >= u'0' && c <= u'9')
                d = c - u'0';
            else if (hex && c >= u'a' && c <= u'f')
                d = c - u'a' + 10;
            else if (hex && c >= u'A' && c <= u'F')
                d = c - u'A' + 10;
            else
                break;
            code = code * (hex ? 16 : 10) + quint32(d);
        }
        if (digits == 0 || digits > 8 || !at(u';') || !is_allowed_code(code))
            return false;
        ++m_p;
        if (out)
            *out += QString::fromUcs4(&code, 1);
        return true;
    }

    const char16_t *const m_begin;
    const char16_t *m_p;
    const char16_t *const m_end;
    const char16_t *m_counted; // line breaks before it are counted in m_line
    qint64 m_line = 1;
    Collector &m_out;
    QString m_scratch; // a value that is not the text as it stands
};

} // namespace

std::optional<Document> read_plain(const QString &text, const QString &listName, const QStringList &attributes)
{
    Collector collector(text, listName, attributes);
    if (!Scanner(text, collector).run())
        return std::nullopt;
    return collector.finish();
}

} // namespace imports::bwxml
