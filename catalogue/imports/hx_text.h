#pragma once
// The text export of the 航信 invoicing program, as both catalogue imports read it (buyers and
// product codes, each with its own record rule): GBK text, one record a line, fields cut at a
// separator that the first line chooses.

#include "core/brannic_export.h"

#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVarLengthArray>
#include <QVector>

namespace imports::hxtext {

// "~~" when the line holds "~~" anywhere, else "," when it holds ",", else the empty text
// (the file has no separator).
BRANNIC_EXPORT QString separator_of(const QString &firstLine);

// A line that a record rule may take: its number in the file (the first line is 1) and its
// fields, as views into the decoded text, which the line keeps (shared, not copied).
class BRANNIC_EXPORT Line
{
public:
    int number = 0;

    int count() const { return m_starts.size() - 1; }
    // Field i (from 0); a view that lives as long as the line.
    QStringView field(int i) const
    {
        return QStringView(m_text).mid(m_starts[i], m_starts[i + 1] - m_separator - m_starts[i]);
    }
    QString field_text(int i) const { return field(i).toString(); }

private:
    friend QVector<Line> cut(const QString &text);
    QString m_text;                    // the whole decoded text
    int m_separator = 0;               // length of the separator
    QVarLengthArray<int, 20> m_starts; // start of each field in m_text, then the line's end plus
                                       // the separator's length
};

// Every line of the decoded text, the first one included, in file order: trimmed at both ends
// (Unicode white space, the ideographic blank included) and cut at every occurrence of the
// separator that the first line chooses, left to right without overlap, empty fields kept and
// nothing inside trimmed. Lines that hold "//" anywhere are left out. Empty when the first
// line chooses no separator.
BRANNIC_EXPORT QVector<Line> cut(const QString &text);

} // namespace imports::hxtext
