// Reading xlsx workbooks. The zip archive is read through minizip, the zip library that the
// xlsx writer uses too (QuaZip carries a modified copy of it under the same symbol names, so the
// two cannot share a process). The small parts (relationships, workbook, styles) are read with
// QXmlStreamReader, the worksheet and the shared strings with XmlScanner. Parts are read with
// size limits, document type declarations are refused, and nothing that a part points to
// outside the archive is followed. The two large parts are inflated on a thread of their own
// while they are scanned (ReadAhead), and the shared strings are read on another thread beside
// the first worksheet; what the caller sees is what a read of one part after the other gives.

#include "core/numbers.h"
#include "platform/workbook/dates.h"
#include "core/large_alloc.h"
#include "platform/workbook/source.h"
#include "platform/workbook/xml_scanner.h"

#include <QFileInfo>
#include <QHash>
#include <QFile>
#include <QXmlStreamReader>
#include <unzip.h>
#include <zlib.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <limits>
#include <mutex>
#include <thread>
#include <unistd.h>
#include <vector>

namespace wb::detail {
namespace {

constexpr qint64 MAX_PART_BYTES = 256ll * 1024 * 1024;  // one XML part, uncompressed
constexpr size_t MAX_CELLS = 20'000'000;                // cell records of one worksheet
// What the texts and cell records kept from one workbook may cost together, as Keeper counts
// it: a base and a share for every byte of the file, at most MAX_KEPT_BYTES. With what reading
// takes besides (the program, the inflater, the scanner's window, the text being decoded) no
// file under 1 MB then takes more than 200 MB to read, and none under 10 MB more than 512 MB;
// what a real workbook keeps is a fraction of that (about 16 bytes a cell).
constexpr size_t KEPT_BASE = 140ull << 20;
constexpr size_t KEPT_PER_FILE_BYTE = 24;
constexpr size_t MAX_KEPT_BYTES = 384ull << 20;
constexpr uint32_t MAX_ROW = 1048576;
constexpr uint32_t MAX_COL = 16384;

size_t kept_bound(qint64 fileSize)
{
    const quint64 bound = KEPT_BASE + KEPT_PER_FILE_BYTE * quint64(std::max<qint64>(fileSize, 0));
    return size_t(std::min<quint64>(bound, MAX_KEPT_BYTES));
}

const char REL_NS[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

struct Relationship
{
    QString type;
    QString target;  // part name inside the archive, without a leading "/"
    bool external = false;
};

bool type_is(const QString &type, const char *suffix)
{
    return type.endsWith(QLatin1Char('/') + QLatin1String(suffix));
}

// Joins a relationship target to the folder of the part that holds it ("xl/" + "../x" etc.).
QString resolve_target(const QString &baseFolder, const QString &target)
{
    QString joined = target.startsWith(QLatin1Char('/')) ? target.mid(1) : baseFolder + target;
    QStringList out;
    for (const QString &seg : joined.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (seg == QLatin1String("."))
            continue;
        if (seg == QLatin1String("..")) {
            if (!out.isEmpty())
                out.removeLast();
            continue;
        }
        out << seg;
    }
    return out.join(QLatin1Char('/'));
}

QString folder_of(const QString &part)
{
    const int slash = part.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : part.left(slash + 1);
}

// Texts of shared and inline strings may hold _xHHHH_ escapes for characters XML cannot carry.
QString decode_escapes(QString s)
{
    if (!s.contains(QLatin1String("_x")))
        return s;
    QString out;
    out.reserve(s.size());
    for (int i = 0; i < s.size(); ++i) {
        if (s[i] == QLatin1Char('_') && i + 6 < s.size() && s[i + 1] == QLatin1Char('x') && s[i + 6] == QLatin1Char('_')) {
            bool ok = false;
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

std::string_view trimmed(std::string_view v)
{
    while (!v.empty() && (v.front() == ' ' || v.front() == '\t' || v.front() == '\n' || v.front() == '\r'))
        v.remove_prefix(1);
    while (!v.empty() && (v.back() == ' ' || v.back() == '\t' || v.back() == '\n' || v.back() == '\r'))
        v.remove_suffix(1);
    return v;
}

bool parse_double(std::string_view text, double &out)
{
    text = trimmed(text);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty())
        return false;
    if (num::read_short_decimal(text, out))
        return true;
    auto res = std::from_chars(text.data(), text.data() + text.size(), out);
    return res.ec == std::errc() && res.ptr == text.data() + text.size();
}

bool parse_uint(std::string_view text, uint32_t &out)
{
    text = trimmed(text);
    if (text.empty() || text.size() > 10)
        return false;
    uint64_t v = 0;
    for (char ch : text) {
        if (ch < '0' || ch > '9')
            return false;
        v = v * 10 + uint64_t(ch - '0');
    }
    if (v > 0xFFFFFFFFu)
        return false;
    out = uint32_t(v);
    return true;
}

// "AB12" -> column 28, row 12.
bool parse_ref(std::string_view ref, uint32_t &row, uint32_t &col)
{
    const int n = int(ref.size());
    int i = 0;
    uint32_t c = 0;
    while (i < n) {
        unsigned char u = static_cast<unsigned char>(ref[size_t(i)]);
        if (u >= 'a' && u <= 'z')
            u -= 32;
        if (u < 'A' || u > 'Z')
            break;
        c = c * 26 + (u - 'A' + 1);
        if (c > MAX_COL)
            return false;
        ++i;
    }
    if (i == 0 || i == n)
        return false;
    uint32_t r = 0;
    for (; i < n; ++i) {
        const char u = ref[size_t(i)];
        if (u < '0' || u > '9')
            return false;
        r = r * 10 + (u - '0');
        if (r > MAX_ROW)
            return false;
    }
    if (r == 0)
        return false;
    row = r;
    col = c;
    return true;
}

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
    // read on several threads at once.
    EntryReader(int fd, const QString &path, const QString &part, quint64 start, bool deflated, Sizes sizes,
                uLong crc)
        : m_fd(fd), m_path(path), m_part(part), m_deflated(deflated), m_sizes(sizes), m_expectedCrc(crc), m_at(start)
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
    ~EntryReader()
    {
        if (m_inflating)
            inflateEnd(&m_z);
    }
    EntryReader(const EntryReader &) = delete;
    EntryReader &operator=(const EntryReader &) = delete;

    quint64 size() const { return m_sizes.data; }

    // Up to `capacity` bytes of the data; 0 at its end, after the checks.
    size_t read(char *buffer, size_t capacity)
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

private:
    AppError corrupt(const char *what) const
    {
        return error_corrupt(m_path, QString::fromUtf8(what).arg(m_part));
    }

    // Reads up to `wanted` packed bytes; 0 when none are left.
    size_t read_packed(char *buffer, size_t wanted)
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

    size_t copy_into(char *buffer, size_t wanted)
    {
        return read_packed(buffer, wanted);
    }

    size_t inflate_into(char *buffer, size_t wanted)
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

// Reads an entry ahead on a thread of its own: the next pieces are inflated and checked there
// while the caller scans the piece before them. It gives the same bytes as the entry and the
// same failure: a failure found ahead is thrown when the caller has taken every byte of the
// pieces before the one it lies in. An entry of less than one piece is read as it is, without
// a thread (handing pieces over would cost more than it saves).
class ReadAhead
{
public:
    explicit ReadAhead(std::unique_ptr<EntryReader> entry) : m_entry(std::move(entry))
    {
        if (m_entry->size() < PIECE_BYTES)
            return;
        for (Piece &piece : m_pieces)
            piece.bytes.resize(PIECE_BYTES);
        m_thread = std::thread([this] { run(); });
    }
    ~ReadAhead()
    {
        if (!m_thread.joinable())
            return;
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }
    ReadAhead(const ReadAhead &) = delete;
    ReadAhead &operator=(const ReadAhead &) = delete;

    quint64 size() const { return m_entry->size(); }

    // As EntryReader::read.
    size_t read(char *buffer, size_t capacity)
    {
        if (!m_thread.joinable())
            return m_entry->read(buffer, capacity);
        if (!m_holding || m_taken == m_pieces[m_current].filled) {
            std::unique_lock<std::mutex> lock(m_mutex);
            if (m_holding) {  // the piece just used up goes back to the thread
                m_pieces[m_current].ready = false;
                m_current = (m_current + 1) % PIECES;
                m_holding = false;
                m_changed.notify_all();
            }
            m_changed.wait(lock, [this] { return m_pieces[m_current].ready || m_done; });
            if (!m_pieces[m_current].ready) {
                if (m_failure)
                    std::rethrow_exception(m_failure);
                return 0;
            }
            m_holding = true;
            m_taken = 0;
        }
        const Piece &piece = m_pieces[m_current];
        const size_t n = std::min(capacity, piece.filled - m_taken);
        std::memcpy(buffer, piece.bytes.data() + m_taken, n);
        m_taken += n;
        return n;
    }

private:
    static constexpr size_t PIECES = 3;
    static constexpr size_t PIECE_BYTES = size_t(1) << 20;
    struct Piece
    {
        std::vector<char, mem::LargeAllocator<char>> bytes;
        size_t filled = 0;
        bool ready = false;  // filled by the thread, not yet used up by the caller
    };

    void run()
    {
        try {
            for (size_t next = 0;; next = (next + 1) % PIECES) {
                {
                    std::unique_lock<std::mutex> lock(m_mutex);
                    m_changed.wait(lock, [&] { return !m_pieces[next].ready || m_stop; });
                    if (m_stop)
                        break;
                }
                // The piece is the thread's until it is marked ready.
                Piece &piece = m_pieces[next];
                piece.filled = 0;
                while (piece.filled < piece.bytes.size()) {
                    const size_t n = m_entry->read(piece.bytes.data() + piece.filled, piece.bytes.size() - piece.filled);
                    if (n == 0)
                        break;
                    piece.filled += n;
                }
                const std::lock_guard<std::mutex> lock(m_mutex);
                if (piece.filled == 0) {
                    m_done = true;
                    break;
                }
                piece.ready = true;
                m_changed.notify_all();
            }
        } catch (...) {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_failure = std::current_exception();
            m_done = true;
        }
        m_changed.notify_all();
    }

    std::unique_ptr<EntryReader> m_entry;
    Piece m_pieces[PIECES];
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_stop = false;
    bool m_done = false;  // the thread has handed out every piece, or failed
    std::exception_ptr m_failure;
    // The caller's side: the piece it reads from, while it holds one, and how much it took.
    size_t m_current = 0;
    bool m_holding = false;
    size_t m_taken = 0;
    std::thread m_thread;
};

// The sizes of the entry that `info` describes. A size too large for the 32-bit fields of the
// directory is 0xFFFFFFFF there and stands in the zip64 extra field (id 1) of the entry, the
// data size first, then the packed size, each only when its field is 0xFFFFFFFF; the system's
// minizip does not always apply it, so it is read here. `extra` is the entry's extra field in
// the central directory. False when the zip64 field is missing or short.
bool entry_sizes(const unz_file_info64 &info, const std::vector<char> &extra, EntryReader::Sizes &sizes)
{
    sizes = {info.uncompressed_size, info.compressed_size};
    std::vector<quint64 *> wide;
    if (sizes.data == 0xFFFFFFFFu)
        wide.push_back(&sizes.data);
    if (sizes.packed == 0xFFFFFFFFu)
        wide.push_back(&sizes.packed);
    if (wide.empty())
        return true;
    const auto byte = [&extra](size_t i) { return quint64(static_cast<unsigned char>(extra[i])); };
    const size_t length = std::min<size_t>(info.size_file_extra, extra.size());
    for (size_t i = 0; i + 4 <= length;) {
        const size_t id = size_t(byte(i) | byte(i + 1) << 8), fieldLength = size_t(byte(i + 2) | byte(i + 3) << 8);
        i += 4;
        if (id == 1) {
            if (fieldLength < 8 * wide.size() || i + 8 * wide.size() > length)
                return false;
            for (quint64 *size : wide) {
                *size = 0;
                for (size_t k = 8; k-- > 0;)
                    *size = *size << 8 | byte(i + k);
                i += 8;
            }
            return true;
        }
        i += fieldLength;
    }
    return false;
}

// What a workbook read keeps, counted against kept_bound() for the whole workbook. A text
// equal to one kept shortly before (a unit or a name on many rows; in a hostile file one letter
// millions of times) shares the string kept then instead of being kept once more: the texts
// kept last are looked up by their characters.
class Keeper
{
public:
    Keeper(const QString &path, size_t bound) : m_path(path), m_bound(bound), m_recent(size_t(1) << RECENT_BITS) {}

    // For a part read while another part of the same workbook is still read on another thread:
    // this keeper stays below the bound less `otherMost`, the most the other part can keep, so
    // that the two together never pass the bound. Where it would go further, `settle` waits for
    // the other part and gives what it keeps, and from then on the bound less that holds: a part
    // is refused at the very place where it would be refused if it were read after the other.
    void share_bound(size_t otherMost, std::function<size_t()> settle)
    {
        m_room = m_bound - std::min(otherMost, m_bound);
        m_settle = std::move(settle);
    }
    size_t used() const { return m_used; }
    size_t bound() const { return m_bound; }

    // Counts `bytes` more; throws AppError (too large, naming `part`) beyond the bound.
    void charge(size_t bytes, const QString &part)
    {
        m_used += bytes;
        if (m_used > m_room)
            refuse_beyond(0, part);
    }
    // Throws like charge() when `bytes` more would pass the bound, counting nothing: a text
    // that could not be kept is refused while it is read, before it is made.
    void check_room(size_t bytes, const QString &part)
    {
        if (m_used + bytes > m_room)
            refuse_beyond(bytes, part);
    }
    // The text to keep: the string of an equal text kept shortly before, else this one,
    // counted. (The pool slot that holds it is counted by the caller.)
    QString keep(QString text, const QString &part)
    {
        if (text.isEmpty())
            return text;
        const uint hash = qHash(text);
        Recent &recent = m_recent[hash & ((1u << RECENT_BITS) - 1)];
        if (recent.hash == hash && recent.text == text)
            return recent.text;
        charge(TEXT_COST + 2 * size_t(text.size()), part);
        recent = {hash, text};
        return text;
    }

private:
    // Throws unless the other part, once settled, leaves room for `bytes` more.
    void refuse_beyond(size_t bytes, const QString &part)
    {
        if (m_settle) {
            const size_t other = std::exchange(m_settle, nullptr)();
            m_room = m_bound - std::min(other, m_bound);
            if (m_used + bytes <= m_room)
                return;
        }
        throw error_too_large(m_path, part);
    }

    // A text's string beyond its characters: its header and the allocation's own overhead.
    static constexpr size_t TEXT_COST = 48;
    static constexpr unsigned RECENT_BITS = 12;
    struct Recent
    {
        uint hash = 0;
        QString text;
    };
    QString m_path;
    size_t m_bound;
    size_t m_room = m_bound;  // the bound, less what another part may keep (share_bound)
    std::function<size_t()> m_settle;
    size_t m_used = 0;
    std::vector<Recent> m_recent;  // the text kept last, by the hash of its characters
};

class XlsxSource : public BookSource
{
public:
    explicit XlsxSource(const QString &path);

    QStringList worksheet_names() const override;
    std::unique_ptr<SheetData> load_sheet(int index) override;
    QString worksheet_part(int index) const { return m_sheets.at(size_t(index)).part; }
    // Waits until the shared strings are read; throws what their read threw. Gives what they
    // keep.
    size_t settle_shared();
    void settle() override { settle_shared(); }

private:
    struct SheetEntry { QString name; QString part; };

    QByteArray read_part(const QString &part, bool required);
    // Opens a part for reading in pieces (EntryReader::read); null when the archive has no
    // such part (and it is not required).
    std::unique_ptr<EntryReader> open_part(const QString &part, bool required);
    [[noreturn]] void xml_failed(const QXmlStreamReader &xml, const QString &part);
    void check_xml(QXmlStreamReader &xml, const QString &part);
    bool next(QXmlStreamReader &xml, const QString &part);
    QHash<QString, Relationship> read_rels(const QString &part);
    void read_workbook(const QString &part);
    // Reads the shared strings from `entry`; `stop`, when given, ends the read early.
    void read_shared_strings(std::unique_ptr<EntryReader> entry, const QString &part,
                             const std::atomic<bool> *stop = nullptr);
    // Starts reading the shared strings on a thread of their own, so that the first worksheet
    // is read beside them; the archive's directory is read here.
    void start_shared_strings(const QString &part);
    void read_styles(const QString &part);
    [[noreturn]] void scan_failed(const XmlScanError &e, const QString &part);
    // `sharedCount`: the shared strings a cell may refer to; SHARED_UNKNOWN while they are
    // still read (check_shared_indexes then checks the cells' references).
    void read_sheet(const QString &part, SheetData &data, Keeper &keeper, uint32_t sharedCount);
    void check_shared_indexes(const SheetData &data, const QString &part) const;

    struct Zip
    {
        unzFile file = nullptr;
        ~Zip()
        {
            if (file)
                unzClose(file);
        }
    };

    QString m_path;
    Zip m_zip;         // the directory of the archive
    QFile m_file;      // the data of its entries (EntryReader)
    std::vector<char> m_extra = std::vector<char>(1 << 16);  // the extra field of the entry opened last
    QHash<QString, unz64_file_pos> m_entries;  // lower-case part name -> place in the archive
    std::vector<SheetEntry> m_sheets;
    std::shared_ptr<StringPool> m_shared = std::make_shared<StringPool>();
    Keeper m_keeper{m_path, kept_bound(QFileInfo(m_path).size())};
    std::vector<bool> m_dateStyle;      // cellXfs index -> shows a date
    bool m_date1904 = false;

    // A read on a thread of its own; asked to stop and waited for when the source goes.
    struct Background
    {
        std::thread thread;
        std::atomic<bool> stop{false};
        std::exception_ptr failure;
        ~Background()
        {
            stop = true;
            if (thread.joinable())
                thread.join();
        }
    };
    quint64 m_sharedBytes = 0;  // the shared strings' part, uncompressed
    Background m_sharedRead;    // last: it goes first, while what it uses is still there
};

// Shared strings of fewer bytes are read at once: a thread would cost more than it saves.
constexpr quint64 SHARED_BESIDE_BYTES = 64 << 10;

// Stands for the count of shared strings while they are still read.
constexpr uint32_t SHARED_UNKNOWN = std::numeric_limits<uint32_t>::max();

// The most that the shared strings of a part of `bytes` can keep, as Keeper counts it: the
// shortest shared string with a character ("<si><t>x</t></si>", 17 bytes) costs its string,
// its text and its slot in the pool (58), and nothing costs more for its bytes.
size_t most_kept_by_shared(quint64 bytes)
{
    return size_t(std::min<quint64>(bytes, quint64(1) << 40) * 4 + 64);
}

AppError bad_cell_error(const QString &path, const QString &part, uint32_t row, uint32_t col)
{
    return error_corrupt(path, QStringLiteral("%1 中第 %2 行第 %3 列的单元格无法识别").arg(part).arg(row).arg(col));
}

XlsxSource::XlsxSource(const QString &path) : m_path(path), m_file(path)
{
    m_zip.file = unzOpen64(QFile::encodeName(path).constData());
    if (!m_zip.file)
        throw error_corrupt(m_path, QStringLiteral("压缩包无法打开"));
    if (!m_file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        throw error_unreadable(m_path, m_file.errorString());
    int rc = unzGoToFirstFile(m_zip.file);
    while (rc == UNZ_OK) {
        char name[1024];
        unz_file_info64 info;
        unz64_file_pos pos;
        if (unzGetCurrentFileInfo64(m_zip.file, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK
            || unzGetFilePos64(m_zip.file, &pos) != UNZ_OK)
            throw error_corrupt(m_path, QStringLiteral("压缩包目录已损坏"));
        m_entries.insert(QString::fromUtf8(name).toLower(), pos);
        rc = unzGoToNextFile(m_zip.file);
    }
    if (rc != UNZ_END_OF_LIST_OF_FILE)
        throw error_corrupt(m_path, QStringLiteral("压缩包目录已损坏"));

    QString bookPart = QStringLiteral("xl/workbook.xml");
    if (m_entries.contains(QStringLiteral("_rels/.rels"))) {
        for (const Relationship &rel : read_rels(QStringLiteral("_rels/.rels"))) {
            if (type_is(rel.type, "officeDocument") && !rel.external) {
                bookPart = rel.target;
                break;
            }
        }
    }
    if (!m_entries.contains(bookPart.toLower()))
        throw error_not_workbook(m_path);
    try {
        read_workbook(bookPart);
    } catch (...) {
        settle_shared();  // a failure of the shared strings, read first, comes first
        throw;
    }
}

QStringList XlsxSource::worksheet_names() const
{
    QStringList names;
    for (const SheetEntry &s : m_sheets)
        names << s.name;
    return names;
}

std::unique_ptr<SheetData> XlsxSource::load_sheet(int index)
{
    const QString &part = m_sheets.at(size_t(index)).part;
    auto data = std::make_unique<SheetData>(m_shared, m_date1904);
    if (!m_sharedRead.thread.joinable()) {
        settle_shared();
        read_sheet(part, *data, m_keeper, uint32_t(m_shared->size()));
    } else {
        // The first worksheet read while the shared strings are still read. It ends as it would
        // end after them: a failure of the shared strings comes first, then a cell that refers
        // to a shared string that is not there (checked when their count is known), then
        // whatever else the worksheet met; and the two together keep no more than the bound.
        Keeper own(m_path, m_keeper.bound());
        own.share_bound(most_kept_by_shared(m_sharedBytes), [this] { return settle_shared(); });
        try {
            read_sheet(part, *data, own, SHARED_UNKNOWN);
        } catch (...) {
            settle_shared();
            check_shared_indexes(*data, part);
            throw;
        }
        settle_shared();
        check_shared_indexes(*data, part);
        m_keeper.charge(own.used(), part);
    }
    data->finish();
    return data;
}

void XlsxSource::check_shared_indexes(const SheetData &data, const QString &part) const
{
    uint32_t row = 0, col = 0;
    if (data.first_shared_beyond(uint32_t(m_shared->size()), row, col))
        throw bad_cell_error(m_path, part, row, col);
}

void XlsxSource::start_shared_strings(const QString &part)
{
    std::unique_ptr<EntryReader> entry = open_part(part, false);
    if (entry && entry->size() < SHARED_BESIDE_BYTES) {
        read_shared_strings(std::move(entry), part);  // too few to be worth a thread
        return;
    }
    if (!entry)
        return;
    m_sharedBytes = entry->size();
    m_sharedRead.thread = std::thread([this, part, entry = std::move(entry)]() mutable {
        try {
            read_shared_strings(std::move(entry), part, &m_sharedRead.stop);
        } catch (...) {
            m_sharedRead.failure = std::current_exception();
        }
    });
}

size_t XlsxSource::settle_shared()
{
    if (m_sharedRead.thread.joinable())
        m_sharedRead.thread.join();
    if (m_sharedRead.failure)
        std::rethrow_exception(m_sharedRead.failure);
    return m_keeper.used();
}

std::unique_ptr<EntryReader> XlsxSource::open_part(const QString &part, bool required)
{
    const auto found = m_entries.constFind(part.toLower());
    if (found == m_entries.constEnd()) {
        if (required)
            throw error_corrupt(m_path, QStringLiteral("缺少 %1").arg(part));
        return nullptr;
    }
    unz64_file_pos pos = found.value();
    unz_file_info64 info;
    if (unzGoToFilePos64(m_zip.file, &pos) != UNZ_OK
        || unzGetCurrentFileInfo64(m_zip.file, &info, nullptr, 0, m_extra.data(), uLong(m_extra.size()), nullptr, 0)
               != UNZ_OK)
        throw error_corrupt(m_path, QStringLiteral("无法读取 %1").arg(part));
    if (info.flag & 1)
        throw error_corrupt(m_path, QStringLiteral("%1 已加密").arg(part));
    EntryReader::Sizes sizes;
    if (!entry_sizes(info, m_extra, sizes))
        throw error_corrupt(m_path, QStringLiteral("压缩包目录已损坏"));
    if (sizes.data > quint64(MAX_PART_BYTES))
        throw error_too_large(m_path, part);
    // minizip checks the entry's local header and finds where its data starts.
    if ((info.compression_method != 0 && info.compression_method != Z_DEFLATED)
        || unzOpenCurrentFile(m_zip.file) != UNZ_OK)
        throw error_corrupt(m_path, QStringLiteral("无法读取 %1").arg(part));
    const ZPOS64_T start = unzGetCurrentFileZStreamPos64(m_zip.file);
    unzCloseCurrentFile(m_zip.file);
    return std::make_unique<EntryReader>(m_file.handle(), m_path, part, start, info.compression_method == Z_DEFLATED, sizes,
                                         info.crc);
}

QByteArray XlsxSource::read_part(const QString &part, bool required)
{
    const std::unique_ptr<EntryReader> entry = open_part(part, required);
    if (!entry)
        return QByteArray();
    QByteArray data(int(entry->size()), Qt::Uninitialized);
    int filled = 0;
    while (const size_t n = entry->read(data.data() + filled, size_t(data.size() - filled)))
        filled += int(n);
    return data;
}

void XlsxSource::xml_failed(const QXmlStreamReader &xml, const QString &part)
{
    if (xml.error() == QXmlStreamReader::PrematureEndOfDocumentError)
        throw error_corrupt(m_path, QStringLiteral("%1 内容不完整").arg(part));
    throw error_corrupt(m_path, QStringLiteral("%1 不是有效的XML（第 %2 行）").arg(part).arg(xml.lineNumber()));
}

void XlsxSource::check_xml(QXmlStreamReader &xml, const QString &part)
{
    if (xml.hasError())
        xml_failed(xml, part);
}

// Next token; false at the end of the document. Refuses document type declarations, which a
// workbook never needs and which could expand entities.
bool XlsxSource::next(QXmlStreamReader &xml, const QString &part)
{
    const auto tok = xml.readNext();
    if (tok == QXmlStreamReader::DTD)
        throw error_corrupt(m_path, QStringLiteral("%1 含有不允许的文档类型声明").arg(part));
    if (tok == QXmlStreamReader::Invalid)
        xml_failed(xml, part);
    return tok != QXmlStreamReader::EndDocument;
}

QHash<QString, Relationship> XlsxSource::read_rels(const QString &part)
{
    QHash<QString, Relationship> rels;
    const QByteArray bytes = read_part(part, false);
    if (bytes.isEmpty())
        return rels;
    // "xl/_rels/workbook.xml.rels" describes "xl/workbook.xml": targets are relative to "xl/".
    QString base = folder_of(part);
    if (base.endsWith(QLatin1String("_rels/")))
        base.chop(6);
    QXmlStreamReader xml(bytes);
    while (next(xml, part)) {
        if (xml.isStartElement() && xml.name() == QLatin1String("Relationship")) {
            const auto a = xml.attributes();
            Relationship rel;
            rel.type = a.value(QLatin1String("Type")).toString();
            rel.external = a.value(QLatin1String("TargetMode")) == QLatin1String("External");
            rel.target = rel.external ? a.value(QLatin1String("Target")).toString()
                                      : resolve_target(base, a.value(QLatin1String("Target")).toString());
            rels.insert(a.value(QLatin1String("Id")).toString(), rel);
        }
    }
    check_xml(xml, part);
    return rels;
}

void XlsxSource::read_workbook(const QString &part)
{
    const QByteArray bytes = read_part(part, true);
    const QString relsPart = folder_of(part) + QStringLiteral("_rels/") + part.mid(folder_of(part).size()) + QStringLiteral(".rels");
    const QHash<QString, Relationship> rels = read_rels(relsPart);

    QXmlStreamReader xml(bytes);
    while (next(xml, part)) {
        if (!xml.isStartElement())
            continue;
        const auto a = xml.attributes();
        if (xml.name() == QLatin1String("workbookPr")) {
            const auto v = a.value(QLatin1String("date1904"));
            m_date1904 = v == QLatin1String("1") || v == QLatin1String("true");
        } else if (xml.name() == QLatin1String("sheet")) {
            QString id = a.value(QLatin1String(REL_NS), QLatin1String("id")).toString();
            if (id.isEmpty()) {  // strict files use another namespace for the same attribute
                for (const auto &attr : a)
                    if (attr.name() == QLatin1String("id") && !attr.namespaceUri().isEmpty())
                        id = attr.value().toString();
            }
            const auto rel = rels.constFind(id);
            // Only worksheets count; chart sheets, dialog and macro sheets do not.
            if (rel != rels.constEnd() && !rel->external && type_is(rel->type, "worksheet"))
                m_sheets.push_back({a.value(QLatin1String("name")).toString(), rel->target});
        }
    }
    check_xml(xml, part);

    int sharedParts = 0;
    for (const Relationship &rel : rels)
        sharedParts += !rel.external && type_is(rel.type, "sharedStrings") ? 1 : 0;
    for (const Relationship &rel : rels) {
        if (rel.external)
            continue;
        if (type_is(rel.type, "sharedStrings") && sharedParts == 1)
            start_shared_strings(rel.target);
        else if (type_is(rel.type, "sharedStrings"))
            read_shared_strings(open_part(rel.target, false), rel.target);
        else if (type_is(rel.type, "styles"))
            read_styles(rel.target);
    }
}

// The text of one <t>, whose text with its references resolved is `bytes`: the _xHHHH_
// escapes resolved.
QString t_text(std::string_view bytes)
{
    QString piece = QString::fromUtf8(bytes.data(), int(bytes.size()));
    if (bytes.find("_x") != std::string_view::npos)
        piece = decode_escapes(piece);
    return piece;
}

// The texts of the short <t> met last, by their bytes. A list repeats its units,
// specifications and names; a text met again shares the string made the first time instead of
// being decoded and stored once more.
class TextCache
{
public:
    // The texts it makes are kept by `keeper`, counted for `part`.
    TextCache(Keeper &keeper, const QString &part)
        : m_entries(size_t(1) << BITS), m_keeper(keeper), m_part(part) {}

    // t_text(bytes); `kept` tells whether the keeper has it (a long text is left to the caller).
    QString text_of(std::string_view bytes, bool &kept)
    {
        kept = bytes.size() <= LONGEST;
        if (!kept)
            return t_text(bytes);
        uint64_t h = bytes.size();
        for (size_t i = 0; i < bytes.size(); i += 8) {
            uint64_t chunk = 0;
            std::memcpy(&chunk, bytes.data() + i, std::min<size_t>(8, bytes.size() - i));
            h = (h ^ chunk) * 0x9E3779B97F4A7C15ull;
        }
        Entry &e = m_entries[size_t((h ^ (h >> 29)) & ((1u << BITS) - 1))];
        if (e.filled && e.size == bytes.size() && std::memcmp(e.bytes, bytes.data(), bytes.size()) == 0)
            return e.text;
        e.filled = true;
        e.size = uint8_t(bytes.size());
        std::memcpy(e.bytes, bytes.data(), bytes.size());
        e.text = m_keeper.keep(t_text(bytes), m_part);
        return e.text;
    }

private:
    static constexpr size_t LONGEST = 40;
    static constexpr unsigned BITS = 10;
    struct Entry
    {
        bool filled = false;
        uint8_t size = 0;
        char bytes[LONGEST];
        QString text;
    };
    std::vector<Entry> m_entries;
    Keeper &m_keeper;
    const QString &m_part;
};

// Text of a shared or inline string: the <t> of its runs joined, phonetic runs left out, and
// the _xHHHH_ escapes resolved in each <t>. With a cache, repeated texts share their string.
struct RichText
{
    QString text;
    std::string chunk;
    TextCache *cache = nullptr;
    bool kept = false;  // `text` is a string the keeper has (one short <t>, through the cache)
    void begin()
    {
        text.clear();
        kept = false;
    }
    void begin_t() { chunk.clear(); }
    void end_t() { end_t(chunk); }
    // The same for a <t> whose text, with its references resolved, is `bytes`.
    void end_t(std::string_view bytes)
    {
        bool pieceKept = false;
        QString piece = cache ? cache->text_of(bytes, pieceKept) : t_text(bytes);
        if (text.isEmpty()) {
            text = std::move(piece);
            kept = pieceKept;
        } else {
            text += piece;
            kept = false;
        }
    }
};

void XlsxSource::scan_failed(const XmlScanError &e, const QString &part)
{
    switch (e.kind) {
    case XmlScanError::Truncated:
        throw error_corrupt(m_path, QStringLiteral("%1 内容不完整").arg(part));
    case XmlScanError::Doctype:
        throw error_corrupt(m_path, QStringLiteral("%1 含有不允许的文档类型声明").arg(part));
    default:
        throw error_corrupt(m_path, QStringLiteral("%1 不是有效的XML（第 %2 行）").arg(part).arg(e.line));
    }
}

void XlsxSource::read_shared_strings(std::unique_ptr<EntryReader> found, const QString &part,
                                     const std::atomic<bool> *stop)
{
    if (!found)
        return;
    struct Stopped {};
    const auto entry = std::make_unique<ReadAhead>(std::move(found));
    enum Ctx : uint8_t { Other, Si, Run, T, Skip };
    StringPool &pool = *m_shared;
    try {
        XmlScanner x([&](char *buffer, size_t capacity) {
            if (stop && *stop)
                throw Stopped{};
            return entry->read(buffer, capacity);
        });
        std::vector<Ctx> stack;
        RichText rich;
        for (XmlScanner::Token tok; (tok = x.next()) != XmlScanner::End;) {
            if (tok == XmlScanner::StartTag) {
                const Ctx parent = stack.empty() ? Other : stack.back();
                const std::string_view name = x.name();
                Ctx ctx = Skip;
                if (parent == Other) {
                    if (name == "si") {
                        ctx = Si;
                        rich.begin();
                    } else {
                        ctx = Other;
                        std::string_view count;
                        uint32_t n = 0;
                        if (name == "sst" && x.attribute("uniqueCount", count) && parse_uint(count, n))
                            pool.reserve(std::min<size_t>(n, size_t(entry->size() / 8)));
                    }
                } else if ((parent == Si || parent == Run) && name == "t") {
                    ctx = T;
                    rich.begin_t();
                } else if (parent == Si && name == "r") {
                    ctx = Run;  // rPh (phonetic run) and phoneticPr are skipped
                }
                stack.push_back(ctx);
            } else if (tok == XmlScanner::Text) {
                if (!stack.empty() && stack.back() == T) {
                    x.append_text(rich.chunk);
                    m_keeper.check_room(2 * (rich.chunk.size() + size_t(rich.text.size())), part);
                }
            } else {
                const Ctx ctx = stack.back();
                stack.pop_back();
                if (ctx == T)
                    rich.end_t();
                else if (ctx == Si) {
                    m_keeper.charge(sizeof(QString), part);
                    pool.push_back(m_keeper.keep(std::move(rich.text), part));
                }
            }
        }
    } catch (const XmlScanError &e) {
        scan_failed(e, part);
    }
}

void XlsxSource::read_styles(const QString &part)
{
    const QByteArray bytes = read_part(part, false);
    if (bytes.isEmpty())
        return;
    QHash<int, QString> formats;
    QXmlStreamReader xml(bytes);
    bool inCellXfs = false;
    while (next(xml, part)) {
        if (xml.isStartElement()) {
            const auto name = xml.name();
            const auto a = xml.attributes();
            if (name == QLatin1String("numFmt")) {
                formats.insert(a.value(QLatin1String("numFmtId")).toInt(), a.value(QLatin1String("formatCode")).toString());
            } else if (name == QLatin1String("cellXfs")) {
                inCellXfs = true;
            } else if (name == QLatin1String("xf") && inCellXfs) {
                const int id = a.value(QLatin1String("numFmtId")).toInt();
                const auto defined = formats.constFind(id);
                m_dateStyle.push_back(is_date_format(id, defined == formats.cend() ? std::nullopt
                                                                                  : std::optional<QString>(*defined)));
                xml.skipCurrentElement();
            }
        } else if (xml.isEndElement() && xml.name() == QLatin1String("cellXfs")) {
            inCellXfs = false;
        }
    }
    check_xml(xml, part);
}

// The first `c` or `stop` in [p, e), null when neither is there. The values and texts of cells
// are a few bytes long: a loop finds their end sooner than a call to memchr, which takes over
// for a longer one.
inline const char *find_short(const char *p, const char *e, char c, char stop)
{
    for (const char *const near = std::min(e, p + 32); p < near; ++p)
        if (*p == c || *p == stop)
            return p;
    if (p == e)
        return nullptr;
    const char *found = static_cast<const char *>(std::memchr(p, c, size_t(e - p)));
    const char *other = static_cast<const char *>(std::memchr(p, stop, size_t((found ? found : e) - p)));
    return other ? other : found;
}

// The cell records of one worksheet part, read token by token.
class SheetParser
{
public:
    SheetParser(const QString &path, const QString &part, SheetData &data, const std::vector<bool> &dateStyle,
                uint32_t sharedCount, Keeper &keeper)
        : m_path(path), m_part(part), m_data(data), m_dateStyle(dateStyle), m_sharedCount(sharedCount)
        , m_keeper(keeper), m_texts(keeper, part)
    {
        m_rich.cache = &m_texts;
    }

    // Throws XmlScanError or AppError.
    void run(XmlScanner::Source source, quint64 declaredSize)
    {
        m_data.reserve(size_t(declaredSize / 30));
        XmlScanner x(std::move(source));
        for (XmlScanner::Token tok;;) {
            // Nearly every byte of a worksheet is in cells of a few shapes: those are taken
            // whole, the rest token by token.
            if (!m_stack.empty() && m_stack.back() == Row && whole_cell(x))
                continue;
            if ((tok = x.next()) == XmlScanner::End)
                break;
            if (tok == XmlScanner::StartTag)
                m_stack.push_back(start(x));
            else if (tok == XmlScanner::EndTag)
                end();
            else if (!m_stack.empty() && (m_stack.back() == V || m_stack.back() == T))
                append_text(x, m_stack.back() == V ? m_value : m_rich.chunk);
        }
        count_cells();
    }

private:
    enum Ctx : uint8_t { Other, Sheet, Row, Cell, V, Is, Run, T, Skip };
    enum Type { TNumber, TShared, TStr, TBool, TError, TInline, TDate };

    // The attributes of a <c> that the reader uses, raw; a null view for a missing one.
    struct CellAttributes
    {
        std::string_view r, s, t;
    };

    AppError bad_cell() const
    {
        return bad_cell_error(m_path, m_part, m_row, m_col);
    }

    Ctx start(const XmlScanner &x)
    {
        const Ctx parent = m_stack.empty() ? Other : m_stack.back();
        const std::string_view name = x.name();
        switch (parent) {
        case Other:
            return name == "sheetData" ? Sheet : Other;
        case Sheet:
            if (name != "row")
                return Skip;
            begin_row(x);
            return Row;
        case Row: {
            if (name != "c")
                return Skip;
            CellAttributes a;  // attribute() leaves a missing one null
            x.attribute("r", a.r);
            x.attribute("s", a.s);
            x.attribute("t", a.t);
            begin_cell(a);
            return Cell;
        }
        case Cell:
            if (name == "v") {
                m_value.clear();
                return V;
            }
            if (name == "is") {
                m_rich.begin();
                return Is;
            }
            if (name == "f")
                m_formula = true;  // never evaluated: the cell gives its cached value, if any
            return Skip;
        case Is:
        case Run:
            if (name == "t") {
                m_rich.begin_t();
                return T;
            }
            return parent == Is && name == "r" ? Run : Skip;  // rPh and phoneticPr are skipped
        default:
            return Skip;
        }
    }

    void end()
    {
        const Ctx ctx = m_stack.back();
        m_stack.pop_back();
        switch (ctx) {
        case T:
            m_rich.end_t();
            break;
        case Is:
            end_is();
            break;
        case V:
            end_v(m_value);
            break;
        case Cell:
            end_cell();
            break;
        default:
            break;
        }
    }

    void end_is()
    {
        if (!m_stored && m_type == TInline) {
            add_text(std::move(m_rich.text), CellRecord::OwnText, m_rich.kept);
            m_stored = true;
        }
    }

    void end_v(std::string_view value)
    {
        if (m_stored)
            return;
        // An empty <v> of a cell whose value is no text: a formula that was never calculated
        // (the cell reads empty, as before recalculation), else a damaged cell (end_cell).
        if (m_type != TStr && m_type != TInline && trimmed(value).empty()) {
            m_emptyValue = true;
            return;
        }
        store_value(value);
        m_stored = true;
    }

    void end_cell()
    {
        if (!m_stored && m_emptyValue && !m_formula)
            throw bad_cell();
        if (!m_stored)
            m_data.add_blank(m_row, m_col);  // a cell that carries only a style still counts
        if (m_data.size() >= m_counted + 4096)
            count_cells();
        if (m_data.size() > MAX_CELLS)
            throw error_too_large(m_path, m_part);
    }

    // A whole <c> at the scanner's place in one of the shapes that nearly every cell has
    // (written without prefixes, blanks or references in its texts):
    //     <c ATTRS/>   <c ATTRS></c>   <c ATTRS><v>TEXT</v></c>
    //     <c ATTRS><is><t>TEXT</t></is></c>   (also <t xml:space="preserve">)
    // where ATTRS are r, s and t, each at most once, in any order. Such a cell is read with the
    // same steps as token by token, and passed over; false, with nothing read, for any other
    // shape, which next() then takes.
    bool whole_cell(XmlScanner &x)
    {
        if (x.depth() > 16)
            return false;  // far from the nesting limit, which next() checks
        const std::string_view in = x.unread();
        const char *p = in.data();
        const char *const e = p + in.size();
        if (e - p < 4 || p[0] != '<' || p[1] != 'c' || !(p[2] == ' ' || p[2] == '>' || p[2] == '/'))
            return false;
        p += 2;
        CellAttributes a;
        bool selfClosing = false;
        for (;;) {
            while (p < e && (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r'))
                ++p;
            if (p == e)
                return false;
            if (*p == '>') {
                ++p;
                break;
            }
            if (*p == '/') {
                if (e - p < 2 || p[1] != '>')
                    return false;
                p += 2;
                selfClosing = true;
                break;
            }
            std::string_view *value = *p == 'r' ? &a.r : *p == 's' ? &a.s : *p == 't' ? &a.t : nullptr;
            if (!value || value->data() || e - p < 3 || p[1] != '=' || (p[2] != '"' && p[2] != '\''))
                return false;
            const char quote = p[2];
            p += 3;
            const char *close = find_short(p, e, quote, '<');
            if (!close || *close != quote)
                return false;
            *value = std::string_view(p, size_t(close - p));
            p = close + 1;
        }

        enum { Empty, Value, Inline } content = Empty;
        std::string_view text;
        const auto take = [&p, e](std::string_view literal) {
            if (size_t(e - p) < literal.size() || std::memcmp(p, literal.data(), literal.size()) != 0)
                return false;
            p += literal.size();
            return true;
        };
        // TEXT up to the next '<', without references.
        const auto take_text = [&p, e, &text]() {
            const char *lt = find_short(p, e, '<', '&');
            if (!lt || *lt != '<')
                return false;
            text = std::string_view(p, size_t(lt - p));
            p = lt;
            return true;
        };
        if (!selfClosing) {
            if (take("<v>")) {
                if (!take_text() || !take("</v>"))
                    return false;
                content = Value;
            } else if (take("<is><t>") || take("<is><t xml:space=\"preserve\">")) {
                if (!take_text() || !take("</t></is>"))
                    return false;
                content = Inline;
            }
            if (!take("</c>"))
                return false;
        }

        begin_cell(a);
        if (content == Value) {
            end_v(text);
        } else if (content == Inline) {
            m_rich.begin();
            m_rich.end_t(text);
            end_is();
        }
        end_cell();
        x.skip(size_t(p - in.data()));
        return true;
    }

    void begin_row(const XmlScanner &x)
    {
        std::string_view r;
        uint32_t n = m_row + 1;  // a row without r follows the one before
        if (x.attribute("r", r) && (!parse_uint(r, n) || n == 0))
            throw error_corrupt(m_path, QStringLiteral("%1 中的行号 %2 无效").arg(m_part, QString::fromUtf8(r.data(), int(r.size()))));
        if (n > MAX_ROW)
            throw error_corrupt(m_path, QStringLiteral("%1 的行数超出范围").arg(m_part));
        m_row = n;
        m_col = 0;
    }

    void begin_cell(const CellAttributes &a)
    {
        const std::string_view ref = a.r, t = a.t, st = a.s;
        if (!ref.data()) {  // a cell without r follows the one before
            if (m_row == 0)
                m_row = 1;
            if (++m_col > MAX_COL)
                throw error_corrupt(m_path, QStringLiteral("%1 的列数超出范围").arg(m_part));
        } else if (!parse_ref(ref, m_row, m_col)) {
            throw error_corrupt(m_path, QStringLiteral("%1 中的单元格地址 %2 无效").arg(m_part, QString::fromUtf8(ref.data(), int(ref.size()))));
        }
        uint32_t style = 0;
        m_isDate = st.data() && parse_uint(st, style) && style < m_dateStyle.size() && m_dateStyle[style];
        if (!t.data() || t.empty() || t == "n")
            m_type = TNumber;
        else if (t == "s")
            m_type = TShared;
        else if (t == "str")
            m_type = TStr;
        else if (t == "inlineStr")
            m_type = TInline;
        else if (t == "b")
            m_type = TBool;
        else if (t == "e")
            m_type = TError;
        else if (t == "d")
            m_type = TDate;
        else
            throw bad_cell();
        m_stored = false;
        m_formula = false;
        m_emptyValue = false;
    }

    // `value`: the text of the cell's <v>, references resolved.
    void store_value(std::string_view value)
    {
        const QString text = m_type == TNumber || m_type == TShared || m_type == TBool
                                 ? QString()
                                 : QString::fromUtf8(value.data(), int(value.size()));
        switch (m_type) {
        case TNumber: {
            double d = 0;
            if (!parse_double(value, d))
                throw bad_cell();
            m_data.add_number(m_row, m_col, d, m_isDate ? CellRecord::Date : CellRecord::Number);
            break;
        }
        case TShared: {
            uint32_t index = 0;
            if (!parse_uint(value, index) || index >= m_sharedCount)
                throw bad_cell();
            m_data.add_shared(m_row, m_col, index);
            break;
        }
        case TBool:
            m_data.add_number(m_row, m_col, trimmed(value) == "0" ? 0.0 : 1.0, CellRecord::Boolean);
            break;
        case TError:
            add_text(text, CellRecord::Error);
            break;
        case TDate:
            add_text(iso_date_to_text(text.trimmed()), CellRecord::DateText);
            break;
        case TStr:
        case TInline:
            add_text(text);
            break;
        }
    }

    // Appends the scanner's text to `out`, which becomes a string of 2 bytes per byte at most.
    void append_text(const XmlScanner &x, std::string &out)
    {
        x.append_text(out);
        m_keeper.check_room(2 * (out.size() + size_t(m_rich.text.size())), m_part);
    }

    // `kept`: the keeper has the text already.
    void add_text(QString text, CellRecord::Kind kind = CellRecord::OwnText, bool kept = false)
    {
        m_keeper.charge(sizeof(QString), m_part);
        m_data.add_text(m_row, m_col, kept ? std::move(text) : m_keeper.keep(std::move(text), m_part), kind);
    }

    // Counts the cell records added since the last count.
    void count_cells()
    {
        m_keeper.charge((m_data.size() - m_counted) * sizeof(CellRecord), m_part);
        m_counted = m_data.size();
    }

    const QString &m_path;
    const QString &m_part;
    SheetData &m_data;
    const std::vector<bool> &m_dateStyle;
    const uint32_t m_sharedCount;
    Keeper &m_keeper;
    size_t m_counted = 0;  // cell records counted by m_keeper
    std::vector<Ctx> m_stack;
    TextCache m_texts;  // inline texts: a sheet holds many
    RichText m_rich;
    std::string m_value;  // the text of <v>, reused for every cell
    uint32_t m_row = 0, m_col = 0;
    Type m_type = TNumber;
    bool m_isDate = false;
    bool m_stored = false;
    bool m_formula = false;     // the cell has an <f>
    bool m_emptyValue = false;  // the cell has an empty <v> that was not stored
};

void XlsxSource::read_sheet(const QString &part, SheetData &data, Keeper &keeper, uint32_t sharedCount)
{
    const auto entry = std::make_unique<ReadAhead>(open_part(part, true));
    try {
        SheetParser(m_path, part, data, m_dateStyle, sharedCount, keeper)
            .run([&](char *buffer, size_t capacity) { return entry->read(buffer, capacity); }, entry->size());
    } catch (const XmlScanError &e) {
        scan_failed(e, part);
    }
}

} // namespace

std::unique_ptr<BookSource> open_xlsx(const QString &path)
{
    return std::make_unique<XlsxSource>(path);
}

QString xlsx_worksheet_part(const QString &path, int index)
{
    XlsxSource source(path);
    source.settle_shared();  // a workbook whose shared strings cannot be read is refused
    if (index < 0 || index >= source.worksheet_names().size())
        throw error_corrupt(path, QStringLiteral("没有第 %1 个工作表").arg(index + 1));
    return source.worksheet_part(index);
}

} // namespace wb::detail
