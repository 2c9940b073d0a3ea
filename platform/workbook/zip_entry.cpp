// Reading the data of one zip entry (zip_entry.h).

#include "platform/workbook/zip_entry.h"

#include "platform/workbook/source.h"

#include <algorithm>
#include <cerrno>
#include <limits>
#include <unistd.h>

namespace wb::detail {
namespace {

// The most bytes that deflate packs into one: a match of 258 bytes takes at least two bits.
constexpr quint64 MAX_INFLATE_RATIO = 1032;

// At most how many bytes of data `packed` bytes of an entry give, and no more than `data`.
quint64 most_data(quint64 data, quint64 packed, bool deflated)
{
    if (!deflated)
        return std::min(data, packed);
    return packed > data / MAX_INFLATE_RATIO ? data : packed * MAX_INFLATE_RATIO;  // without overflow
}

} // namespace

EntryReader::EntryReader(int fd, quint64 fileSize, const QString &path, const QString &part, quint64 start,
                         bool deflated, Sizes sizes, uLong crc)
    : m_fd(fd), m_path(path), m_part(part), m_deflated(deflated), m_sizes(sizes)
    , m_mostSize(most_data(sizes.data, std::min(sizes.packed, fileSize - std::min(fileSize, start)), deflated))
    , m_expectedCrc(crc), m_at(start)
{
    if (start > quint64(std::numeric_limits<off_t>::max()))
        throw corrupt("无法读取 %1");
    if (m_deflated) {
        if (inflateInit2(&m_z, -MAX_WBITS) != Z_OK)
            throw corrupt("无法读取 %1");
        m_inflating = true;
        m_in.resize(1 << 16);
    }
}

EntryReader::~EntryReader()
{
    if (m_inflating)
        inflateEnd(&m_z);
}

QByteArray EntryReader::read_all()
{
    // Room for what the file can give (most_size()). A read that goes on past it, and so must
    // fail, gets more, so that it fails as it would with room for size().
    QByteArray data(int(most_size()), Qt::Uninitialized);
    int filled = 0;
    while (true) {
        if (filled == data.size() && quint64(filled) < size())
            data.resize(int(std::min(size(), 2 * quint64(filled) + 1)));
        const size_t n = read(data.data() + filled, size_t(data.size() - filled));
        if (n == 0)
            return data;
        filled += int(n);
    }
}

size_t EntryReader::read(char *buffer, size_t capacity)
{
    if (m_read == m_sizes.data) {
        if (m_crc != m_expectedCrc)
            throw corrupt("%1 的压缩数据校验失败");
        return 0;
    }
    const size_t wanted = size_t(std::min<quint64>({capacity, 1 << 20, m_sizes.data - m_read}));
    const size_t n = m_deflated ? inflate_into(buffer, wanted) : copy_into(buffer, wanted);
    if (n == 0)
        throw corrupt("%1 的压缩数据校验失败");  // shorter than stated
    m_crc = crc32(m_crc, reinterpret_cast<const Bytef *>(buffer), uInt(n));
    m_read += n;
    return n;
}

AppError EntryReader::corrupt(const char *what) const
{
    return error_corrupt(m_path, QString::fromUtf8(what).arg(m_part));
}

size_t EntryReader::read_packed(char *buffer, size_t wanted)
{
    wanted = size_t(std::min<quint64>(wanted, m_sizes.packed - m_packedRead));
    if (wanted == 0)
        return 0;
    ssize_t n;
    do
        n = ::pread(m_fd, buffer, wanted, off_t(m_at));
    while (n < 0 && errno == EINTR);
    if (n <= 0)
        throw corrupt("%1 的压缩数据已损坏");  // the file ends inside the entry
    m_at += quint64(n);
    m_packedRead += quint64(n);
    return size_t(n);
}

size_t EntryReader::copy_into(char *buffer, size_t wanted)
{
    return read_packed(buffer, wanted);
}

size_t EntryReader::inflate_into(char *buffer, size_t wanted)
{
    m_z.next_out = reinterpret_cast<Bytef *>(buffer);
    m_z.avail_out = uInt(wanted);
    while (m_z.avail_out > 0 && !m_ended) {
        if (m_z.avail_in == 0) {
            const size_t n = read_packed(m_in.data(), m_in.size());
            if (n == 0)
                throw corrupt("%1 的压缩数据已损坏");  // the packed data ends inside the stream
            m_z.next_in = reinterpret_cast<Bytef *>(m_in.data());
            m_z.avail_in = uInt(n);
        }
        const int rc = ::inflate(&m_z, Z_NO_FLUSH);
        if (rc == Z_STREAM_END)
            m_ended = true;
        else if (rc != Z_OK)
            throw corrupt("%1 的压缩数据已损坏");
    }
    return wanted - m_z.avail_out;
}

} // namespace wb::detail
