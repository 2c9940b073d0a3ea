#pragma once
// The directory of a zip archive and where each entry's data starts, read by the workbook layer
// itself. The system's minizip leaves the zip64 extra field of the central directory unapplied
// (an entry whose sizes or local header offset stand there cannot be opened through it), so the
// readers of xlsx archives (the workbook reader, the in-place save, the check of a saved file)
// find their entries here and read them with EntryReader. Every zip64 form a writer may use is
// read: the end records, sizes, offset and disk in the central extra field in any combination,
// local headers with or without a zip64 extra field, data descriptors of any form (the
// directory's sizes and CRC are the ones used).

#include "platform/workbook/zip_entry.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <memory>
#include <vector>

namespace wb::detail {

// Where the central directory of an archive lies, as its end records give it.
struct ZipEnd
{
    quint64 at = 0;                // the end-of-central-directory record
    quint16 commentLength = 0;     // of the archive's comment, which follows that record
    quint64 directoryAt = 0;       // the first byte of the central directory in the file
    quint64 directorySize = 0;
    quint64 entries = 0;
    quint64 bytesBefore = 0;       // bytes before the archive (offsets in it count from there)
};

// Finds the end records of the archive in `file` (of `fileSize` bytes): the last end-of-central-
// directory record within the last 64 KiB, and the zip64 end record that a locator right before
// it names. False when there is none, when they name another disk, or when the directory they
// give would not fit before them; a directory that ends before them is taken as ending there,
// with the bytes in between counted as bytes before the archive (a self-extracting stub).
bool find_zip_end(const QFile &file, quint64 fileSize, ZipEnd &end);

// An entry's extra field without its zip64 blocks (id 1), the other blocks kept in order; a tail
// that does not parse as blocks (a length past the end) is kept as it stands.
QByteArray without_zip64_field(const QByteArray &extra);

// One entry of the central directory, its zip64 extra field applied.
struct ZipEntry
{
    QByteArray name;  // as stored
    quint16 versionMadeBy = 0;
    quint16 flag = 0;
    quint16 method = 0;
    quint32 dosDate = 0;  // time in the low 16 bits, date in the high 16
    quint32 crc = 0;
    EntryReader::Sizes sizes;
    quint64 localAt = 0;  // its local header in the file
    quint16 internalAttributes = 0;
    quint32 externalAttributes = 0;
    QByteArray extra;    // the central directory's extra field
    QByteArray comment;
    bool sound = true;   // false when a field that the directory leaves at 0xFFFFFFFF (0xFFFF
                         // for the disk) is missing from its zip64 extra field
};

// The central directory of a zip archive, and its entries' data.
class ZipArchive
{
public:
    // Reads the directory of the archive at `path`. Throws AppError: the file cannot be opened
    // (error_unreadable), it has no end records ("压缩包无法打开"), its directory is damaged
    // ("压缩包目录已损坏").
    explicit ZipArchive(const QString &path);

    const std::vector<ZipEntry> &entries() const { return m_entries; }
    const QByteArray &comment() const { return m_comment; }

    // Where the data of `entry` starts: after its local header, which must agree with the
    // directory (signature, method, name length; CRC and sizes unless a data descriptor
    // follows the data, the sizes from its zip64 extra field where it stands at 0xFFFFFFFF).
    // `localExtra`, when given, gets the local header's extra field. Throws AppError naming
    // `part`: "压缩包目录已损坏" for an entry that is not sound, "无法读取 …" otherwise.
    quint64 data_start(const ZipEntry &entry, const QString &part, QByteArray *localExtra = nullptr) const;

    // A reader of the data of `entry` (stored or deflated), its local header checked by
    // data_start; it reads through this archive, which must outlive it. Throws AppError naming
    // `part` as data_start does, and "无法读取 …" for another method.
    std::unique_ptr<EntryReader> open(const ZipEntry &entry, const QString &part) const;

    // Reads up to `size` bytes at `at`; fewer only at the end of the file. Throws AppError
    // ("无法读取 …", naming `part`) when the file cannot be read.
    QByteArray read_at(quint64 at, quint64 size, const QString &part) const;

private:
    void read_directory(const ZipEnd &end);

    QString m_path;
    QFile m_file;
    quint64 m_size = 0;
    std::vector<ZipEntry> m_entries;
    QByteArray m_comment;
};

} // namespace wb::detail
