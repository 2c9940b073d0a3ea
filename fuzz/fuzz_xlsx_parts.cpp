// The xlsx reader past the archive: the input holds the parts that carry a workbook's content
// (worksheet, shared strings, styles, workbook; in this order, split by SEPARATOR, the later
// ones optional), which are stored uncompressed in a valid zip archive with the fixed parts
// that tie them together, so that every mutation reaches the XML readers instead of the
// inflater and the size and CRC checks. The archive is then read like any workbook file.

#include "fuzz_workbook.h"

#include <QByteArray>
#include <QList>
#include <zlib.h>

namespace {

const QByteArray SEPARATOR("\x7f" "PART\x7f");

const char CONTENT_TYPES[] =
    R"(<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
    R"(<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>)"
    R"(<Default Extension="xml" ContentType="application/xml"/></Types>)";
const char ROOT_RELS[] =
    R"(<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/>)"
    R"(</Relationships>)";
const char BOOK_RELS[] =
    R"(<?xml version="1.0" encoding="UTF-8"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
    R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet1.xml"/>)"
    R"(<Relationship Id="rId2" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/>)"
    R"(<Relationship Id="rId3" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles" Target="styles.xml"/>)"
    R"(</Relationships>)";
const char WORKBOOK[] =
    R"(<?xml version="1.0" encoding="UTF-8"?><workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
    R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets>)"
    R"(<sheet name="Sheet1" sheetId="1" r:id="rId1"/></sheets></workbook>)";

void put16(QByteArray &out, unsigned v)
{
    out.append(char(v & 0xFF)).append(char((v >> 8) & 0xFF));
}

void put32(QByteArray &out, quint32 v)
{
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// A zip archive of the entries (name, data), stored uncompressed.
QByteArray stored_zip(const QList<QPair<QByteArray, QByteArray>> &entries)
{
    QByteArray out, directory;
    for (const auto &[name, data] : entries) {
        const quint32 crc = quint32(crc32(0, reinterpret_cast<const Bytef *>(data.constData()), uInt(data.size())));
        const quint32 offset = quint32(out.size());
        QByteArray common;  // version needed .. sizes: the same in both headers
        put16(common, 20);
        put16(common, 0);
        put16(common, 0);
        put16(common, 0);
        put16(common, 0x21);
        put32(common, crc);
        put32(common, quint32(data.size()));
        put32(common, quint32(data.size()));
        put16(common, unsigned(name.size()));
        put16(common, 0);
        out += QByteArray("PK\x03\x04", 4) + common + name + data;
        directory += QByteArray("PK\x01\x02", 4);
        put16(directory, 20);
        directory += common;
        put16(directory, 0);  // comment, disk, attributes
        put16(directory, 0);
        put16(directory, 0);
        put32(directory, 0);
        put32(directory, offset);
        directory += name;
    }
    const quint32 at = quint32(out.size());
    out += directory;
    out += QByteArray("PK\x05\x06", 4);
    put16(out, 0);
    put16(out, 0);
    put16(out, unsigned(entries.size()));
    put16(out, unsigned(entries.size()));
    put32(out, quint32(directory.size()));
    put32(out, at);
    put16(out, 0);
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = QByteArray::fromRawData(reinterpret_cast<const char *>(data), int(size));
    QList<QByteArray> parts;
    for (int from = 0;;) {
        const int at = input.indexOf(SEPARATOR, from);
        parts << input.mid(from, at < 0 ? -1 : at - from);
        if (at < 0 || parts.size() == 4)
            break;
        from = at + SEPARATOR.size();
    }
    QList<QPair<QByteArray, QByteArray>> entries{
        {"[Content_Types].xml", CONTENT_TYPES},
        {"_rels/.rels", ROOT_RELS},
        {"xl/_rels/workbook.xml.rels", BOOK_RELS},
        {"xl/workbook.xml", parts.size() > 3 ? parts[3] : QByteArray(WORKBOOK)},
        {"xl/worksheets/sheet1.xml", parts[0]},
    };
    if (parts.size() > 1)
        entries.append({"xl/sharedStrings.xml", parts[1]});
    if (parts.size() > 2)
        entries.append({"xl/styles.xml", parts[2]});
    const QByteArray zip = stored_zip(entries);
    read_workbook_bytes(zip.constData(), size_t(zip.size()));
    return 0;
}
