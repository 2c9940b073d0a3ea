#pragma once
// Reading the data of one entry of a zip archive: stored or deflated, with no more read than the
// entry's stated sizes and its CRC checked at its end. The xlsx readers read their parts through
// it, on several threads at once where they want.

#include "core/errors.h"

#include <QString>
#include <zlib.h>

#include <vector>

namespace wb::detail {

// Reads the data of one archive entry, stored or deflated, from where it starts in the file: no
// more than the stated size of its packed data is read, and exactly the stated size of its data
// is given. It is whole when it gives that many bytes and their CRC is the one stated; a lying
// size fails one check or the other. ZipArchive finds where the data starts and its sizes.
// Failures throw AppError naming the part.
class EntryReader
{
public:
    struct Sizes
    {
        quint64 data = 0;    // uncompressed
        quint64 packed = 0;  // as stored
    };

    // `fd` is the archive's file of `fileSize` bytes, read at positions of its own (pread), so
    // that entries may be read on several threads at once. `path` must outlive the reader.
    EntryReader(int fd, quint64 fileSize, const QString &path, const QString &part, quint64 start, bool deflated,
                Sizes sizes, uLong crc);
    ~EntryReader();
    EntryReader(const EntryReader &) = delete;
    EntryReader &operator=(const EntryReader &) = delete;

    quint64 size() const { return m_sizes.data; }
    // At most how many bytes read() gives: size(), or fewer when the packed bytes that the file
    // holds for the entry cannot give that many (stored, one byte each; deflated, at most 1032
    // each). Room made for the data before it is read is sized by this, so that a size stated
    // beyond what the file holds costs nothing before the read finds it out.
    quint64 most_size() const { return m_mostSize; }

    // Up to `capacity` bytes of the data; 0 at its end, after the checks.
    size_t read(char *buffer, size_t capacity);
    // The whole data, read to its end and its checks; the caller has made sure that size() fits
    // in a QByteArray.
    QByteArray read_all();

private:
    AppError corrupt(const char *what) const;
    // Reads up to `wanted` packed bytes; 0 when none are left.
    size_t read_packed(char *buffer, size_t wanted);
    size_t copy_into(char *buffer, size_t wanted);
    size_t inflate_into(char *buffer, size_t wanted);

    int m_fd;
    const QString &m_path;
    QString m_part;
    bool m_deflated;
    Sizes m_sizes;
    quint64 m_mostSize;
    uLong m_expectedCrc;
    uLong m_crc = crc32(0, nullptr, 0);
    quint64 m_at;  // where the next packed byte lies in the file
    quint64 m_read = 0;
    quint64 m_packedRead = 0;
    z_stream m_z{};
    bool m_inflating = false;
    bool m_ended = false;
    std::vector<char> m_in;
};

} // namespace wb::detail
