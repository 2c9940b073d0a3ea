/*
 * Turns an element tree into the invoice XML text in one pass. longest bounds the text the tree
 * can give, and serialize allocates that many characters uninitialised. Writer then fills them
 * through a raw pointer, and the string is cut back to what was written. Writer never checks for
 * room, so longest must stay at least as large as anything element and escaped can write.
 */
#include "export/xml/xml_tree.h"

namespace xml {

namespace {

// Writes into a buffer sized beforehand for the longest text the tree can give.
class Writer
{
public:
    explicit Writer(QChar *start) : m_p(start) {}
    QChar *end() const { return m_p; }

    void latin1(QLatin1String s)
    {
        const char *c = s.data();
        for (int i = 0, n = s.size(); i < n; ++i)
            *m_p++ = QLatin1Char(c[i]);
    }
    void ch(char c) { *m_p++ = QLatin1Char(c); }
    void line_end()
    {
        *m_p++ = QLatin1Char('\r');
        *m_p++ = QLatin1Char('\n');
    }
    void indent(int depth)
    {
        for (int i = 0; i < depth; ++i)
            *m_p++ = QLatin1Char('\t');
    }
    // & < > " escaped, a line feed written as CR LF.
    void escaped(const QString &text)
    {
        const QChar *p = text.constData();
        for (int i = 0, n = text.size(); i < n; ++i) {
            switch (p[i].unicode()) {
            case '&':
                latin1(QLatin1String("&amp;"));
                break;
            case '<':
                latin1(QLatin1String("&lt;"));
                break;
            case '>':
                latin1(QLatin1String("&gt;"));
                break;
            case '"':
                latin1(QLatin1String("&quot;"));
                break;
            case '\n':
                line_end();
                break;
            default:
                *m_p++ = p[i];
            }
        }
    }

    void element(const XmlElement &e, int depth)
    {
        indent(depth);
        ch('<');
        latin1(e.name);
        for (const auto &a : e.attributes) {
            ch(' ');
            latin1(a.first);
            ch('=');
            ch('"');
            escaped(a.second);
            ch('"');
        }
        // An element with text writes only its text and returns, so any children it holds are not
        // written.
        if (e.hasText) {
            ch('>');
            escaped(e.text);
            close_tag(e);
            return;
        }
        if (e.children.empty()) {
            ch('/');
            ch('>');
            line_end();
            return;
        }
        ch('>');
        line_end();
        for (const XmlElement &child : e.children)
            element(child, depth + 1);
        indent(depth);
        close_tag(e);
    }

private:
    void close_tag(const XmlElement &e)
    {
        ch('<');
        ch('/');
        latin1(e.name);
        ch('>');
        line_end();
    }

    QChar *m_p;
};

// The longest text the element can give: every escaped character at its longest (&quot;).
int longest(const XmlElement &e, int depth)
{
    // Per element: tabs before the start and end tags (2*depth), the name twice, and 8 for the tag
    // characters and CR LF; each text or value character takes at most 6. For example, name "a" at
    // depth 0 without text gives 10, of which <a/> with CR LF uses 6.
    int size = 2 * depth + 2 * e.name.size() + 8 + 6 * e.text.size();
    for (const auto &a : e.attributes)
        size += a.first.size() + 6 * a.second.size() + 4;
    for (const XmlElement &c : e.children)
        size += longest(c, depth + 1);
    return size;
}

const QLatin1String DECLARATION("<?xml version=\"1.0\" encoding=\"GBK\"?>");

} // namespace

QString serialize(const XmlElement &root)
{
    // Room for the declaration and its CR LF plus the bound; the unfilled tail is dropped by the
    // truncate below.
    QString out(DECLARATION.size() + 2 + longest(root, 0), Qt::Uninitialized);
    Writer w(out.data());
    w.latin1(DECLARATION);
    w.line_end();
    w.element(root, 0);
    out.truncate(int(w.end() - out.constData()));
    return out;
}

} // namespace xml
