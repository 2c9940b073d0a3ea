// GBK encoding through ICU's code page 936 converter. The set of characters that convert both
// ways is taken from the converter once; every later test is a table look-up.
#include "platform/text/gbk_encode.h"

#include "core/errors.h"

#include <unicode/ucnv.h>
#include <unicode/uset.h>

#include <bitset>
#include <memory>

namespace gbk {

namespace {

constexpr const char *CONVERTER = "GBK";

struct ConverterCloser
{
    void operator()(UConverter *c) const { ucnv_close(c); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

Converter open_converter()
{
    UErrorCode status = U_ZERO_ERROR;
    Converter conv(ucnv_open(CONVERTER, &status));
    if (U_FAILURE(status) || !conv)
        throw AppError(QStringLiteral("无法使用 GBK 编码：%1").arg(QString::fromLatin1(u_errorName(status))));
    // Stop at the first character without a mapping instead of writing a substitute.
    status = U_ZERO_ERROR;
    ucnv_setFromUCallBack(conv.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    ucnv_setFallback(conv.get(), false);
    return conv;
}

// Characters of the basic plane that GBK holds both ways.
const std::bitset<0x10000> &encodable()
{
    static const std::bitset<0x10000> table = [] {
        std::bitset<0x10000> bits;
        UErrorCode status = U_ZERO_ERROR;
        Converter conv = open_converter();
        USet *set = uset_openEmpty();
        ucnv_getUnicodeSet(conv.get(), set, UCNV_ROUNDTRIP_SET, &status);
        if (U_SUCCESS(status)) {
            const int32_t ranges = uset_getItemCount(set);
            for (int32_t i = 0; i < ranges; ++i) {
                UChar32 start = 0, end = 0;
                UErrorCode itemStatus = U_ZERO_ERROR;
                if (uset_getItem(set, i, &start, &end, nullptr, 0, &itemStatus) != 0)
                    continue; // a string item, not a range
                for (UChar32 c = start; c <= end && c < 0x10000; ++c)
                    if (c < 0xD800 || c > 0xDFFF)
                        bits.set(size_t(c));
            }
        } else {
            qWarning("GBK: the converter's character set is not available: %s", u_errorName(status));
        }
        uset_close(set);
        return bits;
    }();
    return table;
}

} // namespace

bool can_encode(char16_t unit)
{
    return encodable().test(unit);
}

int first_unencodable(const QString &text)
{
    const auto &table = encodable();
    const ushort *p = text.utf16();
    for (int i = 0, n = text.size(); i < n; ++i)
        if (!table.test(p[i]))
            return i;
    return -1;
}

QByteArray encode(const QString &text)
{
    const int bad = first_unencodable(text);
    if (bad >= 0)
        throw AppError(QStringLiteral("字符 U+%1 无法用 GBK 编码")
                           .arg(QString::number(text.at(bad).unicode(), 16).toUpper().rightJustified(4, QLatin1Char('0'))));
    if (text.isEmpty())
        return QByteArray();
    Converter conv = open_converter();
    // Two bytes per character at most.
    QByteArray out(text.size() * 2, Qt::Uninitialized);
    UErrorCode status = U_ZERO_ERROR;
    const int32_t written = ucnv_fromUChars(conv.get(), out.data(), out.size(),
                                            reinterpret_cast<const UChar *>(text.utf16()), text.size(), &status);
    if (U_FAILURE(status))
        throw AppError(QStringLiteral("GBK 编码失败：%1").arg(QString::fromLatin1(u_errorName(status))));
    out.truncate(written);
    return out;
}

} // namespace gbk
