// The texts of shared and inline strings (xlsx_text.h).

#include "platform/workbook/xlsx_text.h"

namespace wb::detail {

QString decode_escapes(QString s)
{
    if (!s.contains(QLatin1String("_x")))
        return s;
    QString out;
    out.reserve(s.size());
    for (int i = 0; i < s.size(); ++i) {
        // An escape is exactly seven characters, so the closing '_' must fall at i + 6; in
        // "a_x000D_b" the escape starts at 1 and ends at 7.
        if (s[i] == QLatin1Char('_') && i + 6 < s.size() && s[i + 1] == QLatin1Char('x') && s[i + 6] == QLatin1Char('_')) {
            bool ok = false;
            // A body that is not four hex digits, such as "_xZZZZ_", fails here and the text is
            // copied unchanged.
            const ushort code = s.midRef(i + 2, 4).toUShort(&ok, 16);
            if (ok) {
                out += QChar(code);
                i += 6;
                continue;
            }
        }
        out += s[i];
    }
    return out;
}

QString t_text(std::string_view bytes)
{
    QString piece = QString::fromUtf8(bytes.data(), int(bytes.size()));
    // Testing the raw bytes first spares most texts the copy and rescan inside decode_escapes.
    if (bytes.find("_x") != std::string_view::npos)
        piece = decode_escapes(piece);
    return piece;
}

} // namespace wb::detail
