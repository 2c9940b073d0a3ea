#pragma once
// "The first catalogue entry whose name equals the trimmed text": the one look-up that the list
// reader, the tax-code assignment and a name typed into the list table share.
//
// The text is trimmed of white space at both ends (Unicode white space, U+3000 included); the
// catalogue names are compared as stored, letter case and blanks counting. Among entries with
// equal names the first in catalogue order wins.

#include "catalogue/codes/lookup_lists.h"
#include "core/brannic_export.h"

#include <QHash>
#include <QString>

namespace codes {

// The catalogue's names indexed once, for many look-ups against one copy of the lists. The
// index keeps that copy: a later rebuild of the lists changes nothing. Read-only after
// construction, so any number of threads may look up at once.
class BRANNIC_EXPORT NameIndex
{
public:
    explicit NameIndex(const CatalogueCopy &catalogue);

    // Entries indexed: the count of the copy, bounded by the length of both lists.
    int size() const { return m_count; }
    const QString &name(int entry) const { return m_catalogue.names.at(entry); }
    const QString &code(int entry) const { return m_catalogue.codes.at(entry); }

    // Position of the first entry whose name equals the trimmed text; -1 when there is none.
    int find(const QString &text) const { return first_named(text.trimmed()); }

    // The tax code of that entry as stored; the empty text when there is none.
    QString code_for(const QString &text) const;

    // Position of the first entry whose name equals this name as it stands (nothing trimmed);
    // -1 when there is none.
    int first_named(const QString &name) const { return m_first.value(name, -1); }

    // The same answer as find on an index of the catalogue, for a single look-up: it scans the
    // lists instead of building the index.
    static int find_once(const CatalogueCopy &catalogue, const QString &text);

private:
    CatalogueCopy m_catalogue;
    int m_count = 0;
    QHash<QString, int> m_first; // name as stored -> its first entry
};

} // namespace codes
