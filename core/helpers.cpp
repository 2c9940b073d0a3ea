/*
 * Text and number helpers, working in Unicode code points. isNum uses is_digit_text, which checks
 * ASCII directly and asks ICU for the numeric type of any other code point. get_acronym
 * transliterates each Han code point through a per-thread ICU Han-Latin transliterator and
 * composes the result to NFC. sswr adds a small nudge, sized by the count of integer digits,
 * before it calls num::round_to.
 */
#include "core/helpers.h"

#include "core/errors.h"
#include "core/numbers.h"

#include <unicode/normalizer2.h>
#include <unicode/translit.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/uscript.h>

#include <QVector>

#include <charconv>
#include <cmath>
#include <memory>

namespace {

bool is_digit_char(uint cp)
{
    const int type = u_getIntPropertyValue(UChar32(cp), UCHAR_NUMERIC_TYPE);
    // Only the decimal and digit numeric types count, so a code point with any other numeric type
    // makes the test fail.
    return type == U_NT_DECIMAL || type == U_NT_DIGIT;
}

// A run of digits; ASCII text is tested without ICU.
bool is_digit_text(QStringView text)
{
    // An empty part is no digit run: the part before the dot in ".5" fails here.
    if (text.isEmpty())
        return false;
    for (int i = 0; i < text.size(); ++i) {
        const ushort u = text.at(i).unicode();
        if (u < 0x80) {
            if (u < '0' || u > '9')
                return false;
            continue;
        }
        uint cp = u;
        // A surrogate pair becomes one code point and i steps past its low half; an unpaired
        // surrogate is tested as it stands.
        if (QChar::isHighSurrogate(u) && i + 1 < text.size() && QChar::isLowSurrogate(text.at(i + 1).unicode()))
            cp = QChar::surrogateToUcs4(u, text.at(++i).unicode());
        if (!is_digit_char(cp))
            return false;
    }
    return true;
}

icu::Transliterator *han_latin()
{
    // One transliterator per thread: ICU transliterators are not safe to share.
    thread_local std::unique_ptr<icu::Transliterator> tr;
    // The flag is set before the attempt, so a failed createInstance is not retried and this
    // thread keeps getting null.
    thread_local bool tried = false;
    if (!tried) {
        tried = true;
        UErrorCode status = U_ZERO_ERROR;
        tr.reset(icu::Transliterator::createInstance("Han-Latin", UTRANS_FORWARD, status));
        if (U_FAILURE(status))
            tr.reset();
    }
    return tr.get();
}

// The pinyin of one Han character, composed (NFC), or empty when it has none.
QString pinyin_of(uint cp)
{
    icu::Transliterator *tr = han_latin();
    if (!tr)
        return {};
    icu::UnicodeString s = icu::UnicodeString(static_cast<UChar32>(cp));
    tr->transliterate(s);
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2 *nfc = icu::Normalizer2::getNFCInstance(status);
    if (U_SUCCESS(status))
        s = nfc->normalize(s, status);
    QString out = QString::fromUtf16(reinterpret_cast<const ushort *>(s.getBuffer()), s.length()).trimmed();
    // When transliteration returns the character unchanged, the character has no pinyin.
    if (out.isEmpty() || out == QString::fromUcs4(&cp, 1))
        return {};
    return out;
}

} // namespace

bool isNum(const QString &value)
{
    const QStringView v(value);
    const int firstDot = v.indexOf(QLatin1Char('.'));
    // "12.5" passes here because "12" is all digits; "a-3.07" fails here and is tested again
    // below.
    if (is_digit_text(firstDot < 0 ? v : v.left(firstDot)))
        return true;
    const int lastMinus = v.lastIndexOf(QLatin1Char('-'));
    const QStringView b = lastMinus < 0 ? v : v.mid(lastMinus + 1);
    const int lastDot = b.lastIndexOf(QLatin1Char('.'));
    // For "a-3.07" the part after the last minus is "3.07", and the part after its last dot, "07",
    // passes; "abc" fails both tests.
    return is_digit_text(lastDot < 0 ? b : b.mid(lastDot + 1));
}

bool is_Chinese(const QString &word)
{
    for (QChar ch : word)
        if (is_chinese_char(ch))
            return true;
    return false;
}

QString get_acronym(const QString &text)
{
    QString out;
    // In "ab中c", 'a' starts a run and 'b' is skipped; 中 adds the first letter of its pinyin and
    // ends the run; 'c' starts a new run.
    bool inRun = false; // inside a run of non-Chinese characters
    const QVector<uint> cps = text.toUcs4();
    for (uint cp : cps) {
        UErrorCode status = U_ZERO_ERROR;
        const bool han = uscript_getScript(UChar32(cp), &status) == USCRIPT_HAN;
        const QString pinyin = han ? pinyin_of(cp) : QString();
        if (!pinyin.isEmpty()) {
            out += pinyin.at(0);
            inRun = false;
        } else if (!inRun) {
            out += QString::fromUcs4(&cp, 1);
            inRun = true;
        }
    }
    return out;
}

double sswr(double number, int digits)
{
    const double magnitude = std::trunc(std::fabs(number));
    int n = 1;
    // This counts the digits of the integer part: 123.4 goes 123, 12, 1, so n is 3.
    for (double m = magnitude; m >= 10.0; m = std::trunc(m / 10.0))
        ++n;
    const double s = number >= 0 ? 1.0 : -1.0;
    // With n = 3, e is 12 and the nudge is 1e-12; for 2.5, n is 1 and the nudge is 1e-14.
    const int e = 15 - n;
    if (e <= 0)
        throw AppError(QStringLiteral("数值过大，无法四舍五入：%1").arg(num::shortest_text(number)));
    // The double nearest to 10^-e, read from its decimal text.
    const std::string nudgeText = "1e-" + std::to_string(e);
    double nudge = 0;
    std::from_chars(nudgeText.data(), nudgeText.data() + nudgeText.size(), nudge);
    // A negative number gets the nudge subtracted, which moves it away from zero as well.
    return num::round_to(number + s * nudge, digits);
}

QString html(const QString &text)
{
    return text.toHtmlEscaped();
}
