#pragma once
// The look-up behind the tax-code assignment: for an item name, the code of the first catalogue
// entry whose name equals the name with white space removed at both ends (Unicode white space,
// U+3000 included). Catalogue names are compared as stored, case and blanks counting.

#include "catalogue/codes/lookup_lists.h"
#include "core/brannic_export.h"

#include <QHash>
#include <QString>

namespace coding {

// An index built once per run from one copy of the catalogue lookup lists: each name maps to
// the code of its first entry in list order, so a look-up gives the same answer as a scan from
// the first entry.
class BRANNIC_EXPORT CodeIndex
{
public:
    explicit CodeIndex(const CatalogueCopy &catalogue);

    // The code of the first entry named like the trimmed item name, exactly as the catalogue
    // holds it; the empty text when no entry has that name.
    QString code_for(const QString &itemName) const;

private:
    QHash<QString, QString> m_first;
};

} // namespace coding
