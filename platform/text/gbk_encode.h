#pragma once
// GBK (code page 936) encoding in memory, refusing what GBK cannot hold: no character is ever
// replaced by a substitute byte.

#include "core/brannic_export.h"

#include <QByteArray>
#include <QString>

namespace gbk {

// True when the UTF-16 unit is a character that GBK encodes and decodes back unchanged. A
// surrogate (a character beyond U+FFFF) is never encodable.
BRANNIC_EXPORT bool can_encode(char16_t unit);

// Position (in UTF-16 units) of the first character of `text` that GBK cannot hold, or -1.
BRANNIC_EXPORT int first_unencodable(const QString &text);

// The text in GBK bytes. Throws AppError naming the first character GBK cannot hold; nothing
// is returned then.
BRANNIC_EXPORT QByteArray encode(const QString &text);

} // namespace gbk
