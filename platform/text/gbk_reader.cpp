// GBK decoding with the drop rule, and line splitting (see gbk_reader.h).
#include "platform/text/gbk_reader.h"

#include "core/errors.h"

#include <QDir>
#include <QFile>
#include <QTextCodec>
#include <QVector>

#include <algorithm>
#include <limits>

namespace gbk {

namespace {

constexpr int LEAD_FIRST = 0x81;
constexpr int LEAD_LAST = 0xFE;
constexpr int TRAIL_FIRST = 0x40;
constexpr int TRAIL_LAST = 0xFE;
constexpr int TRAILS = TRAIL_LAST - TRAIL_FIRST + 1;

// Every two-byte sequence decoded once by Qt's codec: the character, or 0 where the pair is
// no GBK character. Built on first use; function-local statics are thread-safe.
struct PairTable
{
    QVector<char16_t> chars;
    char16_t single80 = 0; // what a lone 0x80 decodes to, 0 for nothing

    PairTable()
    {
        chars.fill(0, (LEAD_LAST - LEAD_FIRST + 1) * TRAILS);
        QTextCodec *codec = QTextCodec::codecForName("GBK");
        if (!codec)
            qFatal("the GBK text codec is missing");
        for (int lead = LEAD_FIRST; lead <= LEAD_LAST; ++lead)
            for (int trail = TRAIL_FIRST; trail <= TRAIL_LAST; ++trail) {
                const char pair[2] = {char(lead), char(trail)};
                chars[index(lead, trail)] = one_char(codec, pair, 2);
            }
        const char b80[1] = {char(0x80)};
        single80 = one_char(codec, b80, 1);
    }

    static int index(int lead, int trail) { return (lead - LEAD_FIRST) * TRAILS + (trail - TRAIL_FIRST); }

    // The one BMP character that the bytes decode to as a whole, or 0.
    static char16_t one_char(QTextCodec *codec, const char *bytes, int n)
    {
        QTextCodec::ConverterState state(QTextCodec::IgnoreHeader | QTextCodec::ConvertInvalidToNull);
        const QString s = codec->toUnicode(bytes, n, &state);
        if (state.invalidChars != 0 || state.remainingChars != 0 || s.size() != 1)
            return 0;
        const char16_t c = s.at(0).unicode();
        return (c == 0 || c == QChar::ReplacementCharacter) ? 0 : c;
    }
};

const PairTable &table()
{
    static const PairTable t;
    return t;
}

// Decodes bytes [p, p + size) into dst, which has room for `size` characters, and returns how
// many it wrote. With `more` (the input goes on after these bytes), a lead byte that ends them
// is left unread, as it may pair with the next byte; `used` tells how many bytes were taken.
int decode_span(const unsigned char *p, int size, bool more, QChar *dst, int &used)
{
    const PairTable &t = table();
    int n = 0;
    int i = 0;
    for (; i < size; ++i) {
        // Runs of ASCII, the bulk of an export, in a loop of their own.
        while (i < size && p[i] < 0x80)
            dst[n++] = QChar(p[i++]);
        if (i == size)
            break;
        const unsigned char b = p[i];
        if (b >= LEAD_FIRST && b <= LEAD_LAST && i + 1 == size && more) {
            break;
        } else if (b >= LEAD_FIRST && b <= LEAD_LAST && i + 1 < size && p[i + 1] >= TRAIL_FIRST
                   && p[i + 1] <= TRAIL_LAST) {
            const char16_t c = t.chars.at(PairTable::index(b, p[i + 1]));
            if (c) {
                dst[n++] = QChar(c);
                ++i;
            }
            // else: the lead byte is dropped and the next byte is read on its own.
        } else if (b == 0x80 && t.single80) {
            dst[n++] = QChar(t.single80);
        }
        // else: a byte that starts nothing is dropped.
    }
    used = i;
    return n;
}

} // namespace

QString decode(const QByteArray &bytes)
{
    QString out;
    out.resize(bytes.size());
    int used = 0;
    out.truncate(decode_span(reinterpret_cast<const unsigned char *>(bytes.constData()), bytes.size(), false,
                             out.data(), used));
    return out;
}

void for_each_line(const QString &text, const std::function<bool(QStringView line)> &line)
{
    const QChar *p = text.constData();
    const int size = text.size();
    int start = 0;
    for (int i = 0; i < size; ++i) {
        const char16_t c = p[i].unicode();
        if (c != u'\n' && c != u'\r')
            continue;
        if (!line(QStringView(p + start, i - start)))
            return;
        if (c == u'\r' && i + 1 < size && p[i + 1] == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    if (start < size)
        line(QStringView(p + start, size - start));
}

QStringList lines(const QString &text)
{
    QStringList out;
    for_each_line(text, [&out](QStringView line) {
        out << line.toString();
        return true;
    });
    return out;
}

QString read_file(const QString &path)
{
    // Read and decoded piece by piece into the text, which is never longer than the file: the
    // bytes of the whole file are not held as well.
    const auto fail = [&path](const QFile &file) {
        return AppError(QStringLiteral("无法读取文件 %1：%2").arg(QDir::toNativeSeparators(path), file.errorString()));
    };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw fail(file);
    constexpr int CHUNK = 1 << 16;
    QString out;
    out.resize(int(std::min<qint64>(file.size(), std::numeric_limits<int>::max() - CHUNK)));
    int n = 0;
    char buffer[CHUNK + 1];
    int held = 0; // a lead byte left from the piece before
    for (;;) {
        const qint64 got = file.read(buffer + held, CHUNK);
        if (got < 0)
            throw fail(file);
        const int size = held + int(got);
        if (n + size > out.size())
            out.resize(n + size); // the file grew while it was read
        int used = 0;
        n += decode_span(reinterpret_cast<const unsigned char *>(buffer), size, got > 0, out.data() + n, used);
        if (got == 0)
            break;
        held = size - used;
        if (held > 0)
            buffer[0] = buffer[used];
    }
    out.truncate(n);
    return out;
}

} // namespace gbk
