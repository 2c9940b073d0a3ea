#include "export/xml/xml_tree.h"

namespace invoice {

namespace {

const QLatin1String CRLF("\r\n");

void append_escaped(QString &out, const QString &text)
{
    const QChar *p = text.constData();
    const int n = text.size();
    int plain = 0; // start of the run not yet copied
    for (int i = 0; i < n; ++i) {
        const ushort c = p[i].unicode();
        const char *replacement = nullptr;
        switch (c) {
        case '&':
            replacement = "&amp;";
            break;
        case '<':
            replacement = "&lt;";
            break;
        case '>':
            replacement = "&gt;";
            break;
        case '"':
            replacement = "&quot;";
            break;
        case '\n':
            replacement = "\r\n";
            break;
        default:
            continue;
        }
        out.append(p + plain, i - plain);
        out.append(QLatin1String(replacement));
        plain = i + 1;
    }
    out.append(p + plain, n - plain);
}

void write_element(QString &out, const XmlElement &e, int depth)
{
    out.append(QString(depth, QLatin1Char('\t')));
    out.append(QLatin1Char('<'));
    out.append(e.name);
    for (const auto &a : e.attributes) {
        out.append(QLatin1Char(' '));
        out.append(a.first);
        out.append(QLatin1String("=\""));
        append_escaped(out, a.second);
        out.append(QLatin1Char('"'));
    }
    if (e.hasText) {
        out.append(QLatin1Char('>'));
        append_escaped(out, e.text);
        out.append(QLatin1String("</"));
        out.append(e.name);
        out.append(QLatin1Char('>'));
        out.append(CRLF);
        return;
    }
    if (e.children.empty()) {
        out.append(QLatin1String("/>"));
        out.append(CRLF);
        return;
    }
    out.append(QLatin1Char('>'));
    out.append(CRLF);
    for (const XmlElement &child : e.children)
        write_element(out, child, depth + 1);
    out.append(QString(depth, QLatin1Char('\t')));
    out.append(QLatin1String("</"));
    out.append(e.name);
    out.append(QLatin1Char('>'));
    out.append(CRLF);
}

} // namespace

QString serialize(const XmlElement &root)
{
    QString out;
    out.reserve(4096);
    out.append(QLatin1String("<?xml version=\"1.0\" encoding=\"GBK\"?>"));
    out.append(CRLF);
    write_element(out, root, 0);
    return out;
}

} // namespace invoice
