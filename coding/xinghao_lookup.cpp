/*
 * Indexes the catalogue by name, keeping each name's first code. n is the shortest of count and
 * both lists, so at() stays in range; code_for trims the query.
 */
#include "coding/xinghao_lookup.h"

#include <algorithm>

namespace coding {

CodeIndex::CodeIndex(const CatalogueCopy &catalogue)
{
    const int n = std::min({catalogue.count, catalogue.names.size(), catalogue.codes.size()});
    m_first.reserve(n);
    for (int i = 0; i < n; ++i) {
        const QString &name = catalogue.names.at(i);
        if (!m_first.contains(name))
            m_first.insert(name, catalogue.codes.at(i));
    }
}

QString CodeIndex::code_for(const QString &itemName) const
{
    return m_first.value(itemName.trimmed());
}

} // namespace coding
