/*
 * Indexes each catalogue name to its first position once, so later look-ups are hash hits, and
 * offers a linear scan giving the same answer for a single look-up.
 */
#include "catalogue/codes/name_index.h"

#include <algorithm>

namespace codes {

namespace {

int indexed_count(const CatalogueCopy &catalogue)
{
    // Bounds the entries by all three lengths, so a count beyond either list never reads past it.
    return std::min({catalogue.count, int(catalogue.names.size()), int(catalogue.codes.size())});
}

} // namespace

NameIndex::NameIndex(const CatalogueCopy &catalogue)
    : m_catalogue(catalogue)
    , m_count(indexed_count(catalogue))
{
    m_first.reserve(m_count);
    for (int i = 0; i < m_count; ++i) {
        const QString &name = m_catalogue.names.at(i);
        // Only unseen names are inserted, keeping the earliest position: names A, B, A map A to 0.
        if (m_first.constFind(name) == m_first.constEnd())
            m_first.insert(name, i);
    }
}

QString NameIndex::code_for(const QString &text) const
{
    const int entry = find(text);
    return entry < 0 ? QString() : m_catalogue.codes.at(entry);
}

int NameIndex::find_once(const CatalogueCopy &catalogue, const QString &text)
{
    const QString key = text.trimmed();
    const int n = indexed_count(catalogue);
    for (int i = 0; i < n; ++i)
        if (catalogue.names.at(i) == key)
            return i;
    return -1;
}

} // namespace codes
