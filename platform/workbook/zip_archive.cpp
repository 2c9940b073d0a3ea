// The directory of a zip archive and where each entry's data starts (zip_archive.h).

#include "platform/workbook/zip_archive.h"

#include "platform/workbook/source.h"

#include <algorithm>
#include <cerrno>
#include <optional>
#include <unistd.h>

namespace wb::detail {
namespace {

constexpr quint32 LOCAL_SIGNATURE = 0x04034B50;
constexpr quint32 CENTRAL_SIGNATURE = 0x02014B50;
constexpr quint32 END_SIGNATURE = 0x06054B50;
constexpr quint32 END64_SIGNATURE = 0x06064B50;
constexpr quint32 LOCATOR_SIGNATURE = 0x07064B50;
constexpr int LOCAL_BYTES = 30, CENTRAL_BYTES = 46, END_BYTES = 22, LOCATOR_BYTES = 20, END64_BYTES = 56;
constexpr quint64 MAX_COMMENT = 0xFFFF;
constexpr quint32 WIDE32 = 0xFFFFFFFF;  // the field stands in the zip64 extra field
constexpr quint16 WIDE16 = 0xFFFF;
constexpr quint16 ZIP64_EXTRA = 0x0001;
constexpr quint16 DATA_DESCRIPTOR = 0x0008;  // flag: CRC and sizes follow the data

// The little-endian number of `size` bytes at `at` of `bytes` (which holds them).
quint64 number_at(const QByteArray &bytes, int at, int size)
{
    quint64 value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = value << 8 | uchar(bytes.at(at + i));
    return value;
}

// Up to `size` bytes of `file` at `at`, read at a position of their own (the file's own position
// is left alone, and other threads may read it at once); fewer at the end of the file or where
// it cannot be read.
QByteArray pread_bytes(const QFile &file, quint64 at, quint64 size)
{
    QByteArray bytes(int(std::min<quint64>(size, 1u << 30)), Qt::Uninitialized);
    qint64 filled = 0;
    while (filled < bytes.size()) {
        const ssize_t n =
            ::pread(file.handle(), bytes.data() + filled, size_t(bytes.size() - filled), off_t(at + quint64(filled)));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        filled += n;
    }
    bytes.resize(int(filled));
    return bytes;
}

// Hands `visit` the blocks of an extra field in order (id, where its data starts, its length)
// while it returns true; a block that runs past the end of `extra` ends the walk. Returns where
// the blocks walked over end.
template <typename Visit> int walk_extra(const QByteArray &extra, Visit visit)
{
    int i = 0;
    while (i + 4 <= extra.size()) {
        const int id = int(number_at(extra, i, 2)), length = int(number_at(extra, i + 2, 2));
        if (i + 4 + length > extra.size() || !visit(id, i + 4, length))
            break;
        i += 4 + length;
    }
    return i;
}

// The data of the zip64 extra field (id 1) in `extra`; none when there is none (or it runs past
// the end of `extra`).
std::optional<QByteArray> zip64_field(const QByteArray &extra)
{
    std::optional<QByteArray> found;
    walk_extra(extra, [&](int id, int at, int length) {
        if (id == ZIP64_EXTRA)
            found = extra.mid(at, length);
        return !found;
    });
    return found;
}

// A field of a header that may stand in the zip64 extra field instead.
struct WideField
{
    quint64 *value;
    int size;   // its size in the zip64 field: 8, or 4 for a disk number
    bool wide;  // it stands there (its own field holds 0xFFFFFFFF, 0xFFFF for a disk)
};

// Gives each of `fields` that stands in the zip64 field `wide` the next value of that field, in
// their order. False when `wide` is missing or too short for them (true when none stands there).
bool apply_zip64(const std::optional<QByteArray> &wide, std::initializer_list<WideField> fields)
{
    int at = 0;
    for (const WideField &f : fields) {
        if (!f.wide)
            continue;
        if (!wide || at + f.size > wide->size())
            return false;
        *f.value = number_at(*wide, at, f.size);
        at += f.size;
    }
    return true;
}

// The end record's fields, with those of the zip64 end record that a locator right before it
// names where that record is sound; false when the records name another disk.
bool read_end_fields(const QFile &file, quint64 endAt, const QByteArray &record, ZipEnd &end)
{
    quint64 disk = number_at(record, 4, 2), directoryDisk = number_at(record, 6, 2);
    quint64 entriesHere = number_at(record, 8, 2);
    end.entries = number_at(record, 10, 2);
    end.directorySize = number_at(record, 12, 4);
    quint64 directoryOffset = number_at(record, 16, 4);
    end.commentLength = quint16(number_at(record, 20, 2));
    quint64 directoryEnd = endAt;  // the directory ends where the end records start
    if (endAt >= LOCATOR_BYTES) {
        const QByteArray locator = pread_bytes(file, endAt - LOCATOR_BYTES, LOCATOR_BYTES);
        const quint64 end64At = locator.size() == LOCATOR_BYTES ? number_at(locator, 8, 8) : 0;
        const QByteArray end64 = locator.size() == LOCATOR_BYTES && number_at(locator, 0, 4) == LOCATOR_SIGNATURE
                                         && number_at(locator, 4, 4) == 0 && number_at(locator, 16, 4) == 1
                                         && end64At <= endAt - LOCATOR_BYTES
                                     ? pread_bytes(file, end64At, END64_BYTES)
                                     : QByteArray();
        if (end64.size() == END64_BYTES && number_at(end64, 0, 4) == END64_SIGNATURE) {
            disk = number_at(end64, 16, 4);
            directoryDisk = number_at(end64, 20, 4);
            entriesHere = number_at(end64, 24, 8);
            end.entries = number_at(end64, 32, 8);
            end.directorySize = number_at(end64, 40, 8);
            directoryOffset = number_at(end64, 48, 8);
            directoryEnd = end64At;
        }
    }
    if (disk != 0 || directoryDisk != 0 || entriesHere != end.entries || directoryOffset > directoryEnd
        || end.directorySize > directoryEnd - directoryOffset)
        return false;
    end.bytesBefore = directoryEnd - directoryOffset - end.directorySize;
    end.directoryAt = directoryOffset + end.bytesBefore;
    return true;
}

} // namespace

bool find_zip_end(const QFile &file, quint64 fileSize, ZipEnd &end)
{
    if (fileSize < END_BYTES)
        return false;
    const quint64 tailAt = fileSize - std::min<quint64>(fileSize, MAX_COMMENT + END_BYTES);
    const QByteArray tail = pread_bytes(file, tailAt, fileSize - tailAt);
    for (int i = tail.size() - END_BYTES; i >= 0; --i) {
        if (number_at(tail, i, 4) != END_SIGNATURE)
            continue;
        end = ZipEnd();
        end.at = tailAt + quint64(i);
        return read_end_fields(file, end.at, tail.mid(i, END_BYTES), end);
    }
    return false;
}

ZipArchive::ZipArchive(const QString &path) : m_path(path), m_file(path)
{
    if (!m_file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        throw error_unreadable(m_path, m_file.errorString());
    m_size = quint64(m_file.size());
    ZipEnd end;
    if (!find_zip_end(m_file, m_size, end))
        throw error_corrupt(m_path, QStringLiteral("压缩包无法打开"));
    m_comment = pread_bytes(m_file, end.at + END_BYTES, end.commentLength);
    read_directory(end);
}

void ZipArchive::read_directory(const ZipEnd &end)
{
    const auto damaged = [this] { return error_corrupt(m_path, QStringLiteral("压缩包目录已损坏")); };
    // An archive without entries holds no workbook, and reads as a damaged one.
    if (end.entries == 0)
        throw damaged();
    const QByteArray directory = pread_bytes(m_file, end.directoryAt, end.directorySize);
    if (quint64(directory.size()) != end.directorySize)
        throw damaged();
    m_entries.reserve(size_t(std::min<quint64>(end.entries, end.directorySize / CENTRAL_BYTES)));
    int at = 0;
    for (quint64 i = 0; i < end.entries; ++i) {
        if (directory.size() - at < CENTRAL_BYTES || number_at(directory, at, 4) != CENTRAL_SIGNATURE)
            throw damaged();
        const int nameLength = int(number_at(directory, at + 28, 2)), extraLength = int(number_at(directory, at + 30, 2)),
                  commentLength = int(number_at(directory, at + 32, 2));
        const int next = at + CENTRAL_BYTES + nameLength + extraLength + commentLength;
        if (next > directory.size())
            throw damaged();
        ZipEntry e;
        e.versionMadeBy = quint16(number_at(directory, at + 4, 2));
        e.flag = quint16(number_at(directory, at + 8, 2));
        e.method = quint16(number_at(directory, at + 10, 2));
        e.dosDate = quint32(number_at(directory, at + 12, 4));
        e.crc = quint32(number_at(directory, at + 16, 4));
        e.sizes.packed = number_at(directory, at + 20, 4);
        e.sizes.data = number_at(directory, at + 24, 4);
        quint64 disk = number_at(directory, at + 34, 2);
        e.internalAttributes = quint16(number_at(directory, at + 36, 2));
        e.externalAttributes = quint32(number_at(directory, at + 38, 4));
        e.localAt = number_at(directory, at + 42, 4);
        e.name = directory.mid(at + CENTRAL_BYTES, nameLength);
        e.extra = directory.mid(at + CENTRAL_BYTES + nameLength, extraLength);
        e.comment = directory.mid(at + CENTRAL_BYTES + nameLength + extraLength, commentLength);
        // The zip64 field holds those that stand at 0xFFFFFFFF (0xFFFF), in this order.
        e.sound = apply_zip64(zip64_field(e.extra), {{&e.sizes.data, 8, e.sizes.data == WIDE32},
                                                     {&e.sizes.packed, 8, e.sizes.packed == WIDE32},
                                                     {&e.localAt, 8, e.localAt == WIDE32},
                                                     {&disk, 4, disk == WIDE16}});
        e.localAt += end.bytesBefore;
        m_entries.push_back(std::move(e));
        at = next;
    }
}

QByteArray ZipArchive::read_at(quint64 at, quint64 size, const QString &part) const
{
    if (at > m_size)
        return QByteArray();
    const QByteArray bytes = pread_bytes(m_file, at, std::min(size, m_size - at));
    if (quint64(bytes.size()) != std::min(size, m_size - at))
        throw error_corrupt(m_path, QStringLiteral("无法读取 %1").arg(part));
    return bytes;
}

quint64 ZipArchive::data_start(const ZipEntry &entry, const QString &part, QByteArray *localExtra) const
{
    if (!entry.sound)
        throw error_corrupt(m_path, QStringLiteral("压缩包目录已损坏"));
    const auto unreadable = [&] { return error_corrupt(m_path, QStringLiteral("无法读取 %1").arg(part)); };
    const QByteArray header = read_at(entry.localAt, LOCAL_BYTES, part);
    if (header.size() != LOCAL_BYTES || number_at(header, 0, 4) != LOCAL_SIGNATURE)
        throw unreadable();
    const quint64 flag = number_at(header, 6, 2), method = number_at(header, 8, 2), crc = number_at(header, 14, 4);
    quint64 packed = number_at(header, 18, 4), data = number_at(header, 22, 4);
    const int nameLength = int(number_at(header, 26, 2)), extraLength = int(number_at(header, 28, 2));
    if (method != entry.method || nameLength != entry.name.size())
        throw unreadable();
    const quint64 extraAt = entry.localAt + LOCAL_BYTES + quint64(nameLength);
    const QByteArray extra = read_at(extraAt, quint64(extraLength), part);
    if (extra.size() != extraLength)
        throw unreadable();
    if (!(flag & DATA_DESCRIPTOR)) {
        // A size at 0xFFFFFFFF stands in the local zip64 field; a header without one leaves it
        // unsaid.
        const std::optional<QByteArray> wide = zip64_field(extra);
        const bool wideData = data == WIDE32, widePacked = packed == WIDE32;
        if (wide && !apply_zip64(wide, {{&data, 8, wideData}, {&packed, 8, widePacked}}))
            throw unreadable();
        const bool dataSaid = wide || !wideData, packedSaid = wide || !widePacked;
        if (crc != entry.crc || (dataSaid && data != entry.sizes.data) || (packedSaid && packed != entry.sizes.packed))
            throw unreadable();
    }
    if (localExtra)
        *localExtra = extra;
    return extraAt + quint64(extraLength);
}

std::unique_ptr<EntryReader> ZipArchive::open(const ZipEntry &entry, const QString &part) const
{
    if (entry.sound && entry.method != 0 && entry.method != Z_DEFLATED)
        throw error_corrupt(m_path, QStringLiteral("无法读取 %1").arg(part));
    const quint64 start = data_start(entry, part);
    return std::make_unique<EntryReader>(m_file.handle(), m_size, m_path, part, start, entry.method == Z_DEFLATED,
                                         entry.sizes, uLong(entry.crc));
}

QByteArray without_zip64_field(const QByteArray &extra)
{
    QByteArray kept;
    const int end = walk_extra(extra, [&](int id, int at, int length) {
        if (id != ZIP64_EXTRA)
            kept += extra.mid(at - 4, length + 4);
        return true;
    });
    return kept + extra.mid(end);
}

} // namespace wb::detail
