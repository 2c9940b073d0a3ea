#pragma once
// Reading outside text in GBK: the export files of the invoicing programs. Bytes that do not
// decode are dropped, and a line ends at LF, CRLF or a lone CR.

#include "core/brannic_export.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <functional>

namespace gbk {

// The text of GBK bytes, decoded with Qt's GBK codec. A byte below 0x80 is itself. A lead byte
// (0x81..0xFE) and the byte after it that together form no GBK character are handled by the
// drop rule: the lead byte alone is dropped and decoding goes on at the byte after it, so an
// ASCII byte (a separator, a line end) behind a stray byte is kept. 0x80 is the euro sign, as
// the codec has it; 0xFF, and a lead byte at the end of the input, are dropped. Never fails.
BRANNIC_EXPORT QString decode(const QByteArray &bytes);

// The lines of a text: each LF, CRLF or lone CR ends one. Line ends are not part of the lines;
// a text that ends with a line end has no empty line after it, and an empty text has no line.
BRANNIC_EXPORT QStringList lines(const QString &text);

// The same lines, handed one by one to `line` as views into the text, in order, without copying
// them; the callback returns false to stop early.
BRANNIC_EXPORT void for_each_line(const QString &text, const std::function<bool(QStringView line)> &line);

// The whole file decoded as above. Throws AppError naming the file when it cannot be opened
// or read.
BRANNIC_EXPORT QString read_file(const QString &path);

} // namespace gbk
