// GBK encoding from a table of the basic plane built once from ICU's code page 936 converter:
// every character that converts both ways gets its one or two bytes; every other character
// is refused. Encoding is then a table look-up per character.
#include "platform/text/gbk_encode.h"

#include "core/errors.h"

#include <unicode/ucnv.h>
#include <unicode/uset.h>

#include <memory>
#include <vector>

namespace gbk {

namespace {

constexpr const char *CONVERTER = "GBK";
// Marks a character without a GBK code (0xFFFF is no GBK code: 0xFF is never a trail byte).
constexpr quint16 NONE = 0xFFFF;

struct ConverterCloser
{
    void operator()(UConverter *c) const { ucnv_close(c); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

// The GBK code of every character of the basic plane: a single byte below 0x100, two bytes
// (lead byte high) above, NONE when GBK has none.
const std::vector<quint16> &codes()
{
    static const std::vector<quint16> table = [] {
        std::vector<quint16> t(0x10000, NONE);
        UErrorCode status = U_ZERO_ERROR;
        Converter conv(ucnv_open(CONVERTER, &status));
        if (U_FAILURE(status) || !conv) {
            qWarning("GBK: no converter: %s", u_errorName(status));
            return t;
        }
        ucnv_setFallback(conv.get(), false);
        USet *set = uset_openEmpty();
        ucnv_getUnicodeSet(conv.get(), set, UCNV_ROUNDTRIP_SET, &status);
        if (U_FAILURE(status)) {
            qWarning("GBK: the converter's character set is not available: %s", u_errorName(status));
            uset_close(set);
            return t;
        }
        const int32_t ranges = uset_getItemCount(set);
        for (int32_t i = 0; i < ranges; ++i) {
            UChar32 start = 0, end = 0;
            UErrorCode itemStatus = U_ZERO_ERROR;
            if (uset_getItem(set, i, &start, &end, nullptr, 0, &itemStatus) != 0)
                continue; // a string item, not a range
            for (UChar32 c = start; c <= end && c < 0x10000; ++c) {
                if (c >= 0xD800 && c <= 0xDFFF)
                    continue;
                const UChar unit = UChar(c);
                char bytes[4];
                UErrorCode s = U_ZERO_ERROR;
                ucnv_resetFromUnicode(conv.get());
                const int32_t n = ucnv_fromUChars(conv.get(), bytes, sizeof bytes, &unit, 1, &s);
                if (U_FAILURE(s))
                    continue;
                if (n == 1)
                    t[size_t(c)] = quint8(bytes[0]);
                else if (n == 2)
                    t[size_t(c)] = quint16(quint8(bytes[0]) << 8 | quint8(bytes[1]));
            }
        }
        uset_close(set);
        return t;
    }();
    return table;
}

QString code_point_text(ushort unit)
{
    return QStringLiteral("U+%1").arg(QString::number(unit, 16).toUpper().rightJustified(4, QLatin1Char('0')));
}

} // namespace

bool can_encode(char16_t unit)
{
    return codes()[unit] != NONE;
}

int first_unencodable(const QString &text)
{
    const std::vector<quint16> &table = codes();
    const ushort *p = text.utf16();
    for (int i = 0, n = text.size(); i < n; ++i)
        if (table[p[i]] == NONE)
            return i;
    return -1;
}

QByteArray encode(const QString &text)
{
    const std::vector<quint16> &table = codes();
    const ushort *p = text.utf16();
    const int n = text.size();
    QByteArray out(n * 2, Qt::Uninitialized); // two bytes per character at most
    char *o = out.data();
    for (int i = 0; i < n; ++i) {
        const ushort u = p[i];
        if (u < 0x80) {
            *o++ = char(u);
            continue;
        }
        const quint16 code = table[u];
        if (code == NONE)
            throw AppError(QStringLiteral("字符 %1 无法用 GBK 编码").arg(code_point_text(u)));
        if (code > 0xFF)
            *o++ = char(code >> 8);
        *o++ = char(code & 0xFF);
    }
    out.truncate(int(o - out.data()));
    return out;
}

} // namespace gbk
