#pragma once
// Reading the data of one entry of a zip archive: stored or deflated, with no more read than the
// entry's stated sizes and its CRC checked at its end. The xlsx reader reads its parts through
// it, on several threads at once where it wants.

#include "core/errors.h"

#include <QString>
#include <unzip.h>
#include <zlib.h>

#include <vector>

namespace wb::detail {

// Reads the data of one archive entry, stored or deflated, from where it starts in the file: no
// more than the stated size of its packed data is read, and exactly the stated size of its data
// is given. It is whole when it gives that many bytes and their CRC is the one stated; a lying
// size fails one check or the other. (minizip's own reading trusts 32-bit sizes that a zip64
// entry leaves at 0xFFFFFFFF.) Failures throw AppError naming the part.
class EntryReader
{
public:
    struct Sizes
    {
        quint64 data = 0;    // uncompressed
        quint64 packed = 0;  // as stored
    };

    // `fd` is the archive's file, read at positions of its own (pread), so that entries may be
    // read on several threads at once. `path` must outlive the reader.
    EntryReader(int fd, const QString &path, const QString &part, quint64 start, bool deflated, Sizes sizes,
                uLong crc);
    ~EntryReader();
    EntryReader(const EntryReader &) = delete;
    EntryReader &operator=(const EntryReader &) = delete;

    quint64 size() const { return m_sizes.data; }

    // Up to `capacity` bytes of the data; 0 at its end, after the checks.
    size_t read(char *buffer, size_t capacity);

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

// The sizes of the entry that `info` describes. A size too large for the 32-bit fields of the
// directory is 0xFFFFFFFF there and stands in the zip64 extra field (id 1) of the entry, the
// data size first, then the packed size, each only when its field is 0xFFFFFFFF; the system's
// minizip does not always apply it, so it is read here. `extra` is the entry's extra field in
// the central directory. False when the zip64 field is missing or short.
bool entry_sizes(const unz_file_info64 &info, const std::vector<char> &extra, EntryReader::Sizes &sizes);

} // namespace wb::detail
