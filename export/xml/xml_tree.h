#pragma once
// A small XML element tree and the serialiser of the invoice files: fixed attribute order,
// one element per line indented by tabs, CR LF line ends, the declaration of GBK. The tree
// holds plain text; escaping is the serialiser's.

#include "core/brannic_export.h"

#include <QLatin1String>
#include <QPair>
#include <QString>
#include <QVector>

#include <vector>

namespace xml {

struct XmlElement
{
    explicit XmlElement(QLatin1String elementName) : name(elementName) {}

    QLatin1String name;
    QVector<QPair<QLatin1String, QString>> attributes; // in the order they are written
    bool hasText = false;                               // one text node (possibly empty)
    QString text;
    std::vector<XmlElement> children;

    // Appends an element child and returns it. The reference holds until the next child of
    // this element is added.
    XmlElement &element(QLatin1String childName)
    {
        children.emplace_back(childName);
        return children.back();
    }
    // Appends a child that holds exactly one text node (written <name>text</name>, also empty).
    void leaf(QLatin1String childName, const QString &value)
    {
        XmlElement &e = element(childName);
        e.hasText = true;
        e.text = value;
    }
    void attribute(QLatin1String attributeName, const QString &value) { attributes.append({attributeName, value}); }
};

// The document as text, every line ended by CR LF:
// - line 1: <?xml version="1.0" encoding="GBK"?>
// - one element per line, indented by one tab per level; an element with one text node on one
//   line (start tag, text, end tag, also for an empty text); an element with element children
//   has its start tag and its end tag on lines of their own; an element without any child is
//   written <name/>;
// - attributes in their order, as blank, name, =, the value in double quotes;
// - in texts and attribute values & < > " are escaped, nothing else; a line feed inside a
//   text becomes CR LF and the text goes on at the start of the next line.
BRANNIC_EXPORT QString serialize(const XmlElement &root);

} // namespace xml
