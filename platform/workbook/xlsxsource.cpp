// Reading xlsx workbooks: the zip archive through minizip (the same zip library that the
// xlsx writer uses; QuaZip carries a modified copy of it under the same symbol names, so the
// two cannot share a process), every XML part through QXmlStreamReader. Parts are read with size limits, document type declarations are refused,
// and nothing that a part points to outside the archive is followed.

#include "platform/workbook/dates.h"
#include "platform/workbook/source.h"

#include <QFileInfo>
#include <QHash>
#include <QXmlStreamReader>
#include <QFile>
#include <unzip.h>

#include <charconv>
#include <cstring>
#include <vector>

namespace wb::detail {
namespace {

// read_part checks this twice: against the size the zip directory declares, and against the bytes
// actually inflated, which can differ from that size.
constexpr qint64 kMaxPartBytes = 256ll * 1024 * 1024;  // one XML part, uncompressed
// read_sheet compares data.size() with this after each cell record it adds.
constexpr size_t kMaxCells = 20'000'000;                // cell records of one worksheet
// 1048576 rows and 16384 columns (2^20 and 2^14); parse_ref and read_sheet refuse cells beyond
// them.
constexpr uint32_t kMaxRow = 1048576;
constexpr uint32_t kMaxCol = 16384;

// The namespace of the r:id attribute on <sheet> in transitional files; read_workbook looks
// elsewhere for strict ones.
const char kRelNs[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// One entry of a .rels part; read_rels keys it by its Id.
struct Relationship
{
    QString type;
    QString target;  // part name inside the archive, without a leading "/"
    // An external target is kept as written and never resolved or read from the archive.
    bool external = false;
};

// The '/' makes the suffix a whole last segment, so ".../relationships/worksheet" counts as
// "worksheet" while a type ending in "xstyles" does not count as "styles".
bool type_is(const QString &type, const char *suffix)
{
    return type.endsWith(QLatin1Char('/') + QLatin1String(suffix));
}

// Joins a relationship target to the folder of the part that holds it ("xl/" + "../x" etc.).
QString resolve_target(const QString &baseFolder, const QString &target)
{
    // A target starting with '/' is already rooted at the archive; any other is relative to the
    // folder.
    QString joined = target.startsWith(QLatin1Char('/')) ? target.mid(1) : baseFolder + target;
    QStringList out;
    // SkipEmptyParts folds doubled slashes, so "xl//a.xml" becomes "xl/a.xml".
    for (const QString &seg : joined.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (seg == QLatin1String("."))
            continue;
        if (seg == QLatin1String("..")) {
            // A ".." with nothing left to remove is dropped, so every result stays a name inside
            // the archive: "xl/" + "../../x.xml" walks xl, .., .. and ends as "x.xml".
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
    // "xl/workbook.xml" gives "xl/"; a name without '/' gives the empty folder, the archive root.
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
        // An escape is exactly seven characters, so the closing '_' must fall at i + 6; "_x000D_"
        // turns into the single character U+000D.
        if (s[i] == QLatin1Char('_') && i + 6 < s.size() && s[i + 1] == QLatin1Char('x') && s[i + 6] == QLatin1Char('_')) {
            bool ok = false;
            // A body that is not four hex digits fails here and the characters are copied as they
            // are.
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

// Copies the text's ASCII characters into a fixed buffer; blanks are dropped wherever they stand,
// and non-ASCII text or more than 64 characters fails.
bool parse_double(const QStringRef &text, double &out)
{
    char buf[64];
    int n = 0;
    for (QChar ch : text) {
        const ushort u = ch.unicode();
        if (u == ' ' || u == '\t' || u == '\n' || u == '\r')
            continue;
        if (u > 127 || n >= int(sizeof buf))
            return false;
        buf[n++] = char(u);
    }
    if (n == 0)
        return false;
    const char *begin = buf;
    // std::from_chars does not take a leading '+', so it is stepped over.
    if (*begin == '+')
        ++begin;
    // from_chars reads in the C locale whatever the process locale is, and the whole buffer must
    // be used, so "1.5x" fails.
    auto res = std::from_chars(begin, buf + n, out);
    return res.ec == std::errc() && res.ptr == buf + n;
}

bool parse_uint(const QStringRef &text, uint32_t &out)
{
    // More than ten digits cannot fit 32 bits; no blanks are trimmed, so callers trim where blanks
    // can occur.
    if (text.isEmpty() || text.size() > 10)
        return false;
    uint64_t v = 0;
    for (QChar ch : text) {
        const ushort u = ch.unicode();
        if (u < '0' || u > '9')
            return false;
        // Ten digits are at most 9999999999, which 64 bits hold, so overflow is checked once after
        // the loop.
        v = v * 10 + (u - '0');
    }
    if (v > 0xFFFFFFFFu)
        return false;
    out = uint32_t(v);
    return true;
}

// "AB12" -> column 28, row 12.
bool parse_ref(const QStringRef &ref, uint32_t &row, uint32_t &col)
{
    const int n = ref.size();
    int i = 0;
    uint32_t c = 0;
    // Letters count in base 26 with A as 1: "AB" is 1 * 26 + 2 = 28, and lower-case letters count
    // as upper-case.
    while (i < n) {
        ushort u = ref.at(i).unicode();
        if (u >= 'a' && u <= 'z')
            u -= 32;
        if (u < 'A' || u > 'Z')
            break;
        c = c * 26 + (u - 'A' + 1);
        // Checking after each letter stops a long run of letters before c can overflow.
        if (c > kMaxCol)
            return false;
        ++i;
    }
    // At least one letter and one digit are required, so "12" and "AB" both fail.
    if (i == 0 || i == n)
        return false;
    uint32_t r = 0;
    for (; i < n; ++i) {
        const ushort u = ref.at(i).unicode();
        if (u < '0' || u > '9')
            return false;
        r = r * 10 + (u - '0');
        // Checked after each digit, so a long digit run fails before r can overflow; a row of 0,
        // as in "A0", is refused below.
        if (r > kMaxRow)
            return false;
    }
    if (r == 0)
        return false;
    row = r;
    col = c;
    return true;
}

// Indexes the zip directory and reads the workbook, its shared strings and styles in the
// constructor; load_sheet then reads one worksheet part on demand using that state, so a sheet is
// never read before the shared strings and date styles it depends on.
class XlsxSource : public BookSource
{
public:
    explicit XlsxSource(const QString &path);

    QStringList worksheet_names() const override;
    std::unique_ptr<SheetData> load_sheet(int index) override;

private:
    // part is the archive name resolved from the workbook's relationships.
    struct SheetEntry { QString name; QString part; };

    QByteArray read_part(const QString &part, bool required);
    [[noreturn]] void xml_failed(const QXmlStreamReader &xml, const QString &part);
    void check_xml(QXmlStreamReader &xml, const QString &part);
    bool next(QXmlStreamReader &xml, const QString &part);
    QHash<QString, Relationship> read_rels(const QString &part);
    void read_workbook(const QString &part);
    void read_shared_strings(const QString &part);
    void read_styles(const QString &part);
    QString read_rich_text(QXmlStreamReader &xml, const QString &part);
    void read_sheet(const QString &part, SheetData &data);

    // Closes the archive when the source is destroyed, and also when the constructor throws after
    // opening it, since the member is then already built.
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
    Zip m_zip;
    // Keys are lower-cased so a part named with different case in a relationship still finds its
    // entry.
    QHash<QString, unz64_file_pos> m_entries;  // lower-case part name -> place in the archive
    std::vector<SheetEntry> m_sheets;
    // Filled once by read_shared_strings and handed to each SheetData that load_sheet builds;
    // t="s" cells refer into it by index.
    std::shared_ptr<StringPool> m_shared = std::make_shared<StringPool>();
    std::vector<bool> m_dateStyle;      // cellXfs index -> shows a date
    // Set from workbookPr's date1904 and passed to each SheetData.
    bool m_date1904 = false;
};

XlsxSource::XlsxSource(const QString &path) : m_path(path)
{
    // encodeName gives the file name in the local 8-bit encoding that the zip library's file open
    // expects.
    m_zip.file = unzOpen64(QFile::encodeName(path).constData());
    if (!m_zip.file)
        throw error_corrupt(m_path, QStringLiteral("压缩包无法打开"));
    // Walks the whole central directory once; the stored positions let read_part jump straight to
    // an entry.
    int rc = unzGoToFirstFile(m_zip.file);
    while (rc == UNZ_OK) {
        char name[1024];
        unz_file_info64 info;
        unz64_file_pos pos;
        if (unzGetCurrentFileInfo64(m_zip.file, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK
            || unzGetFilePos64(m_zip.file, &pos) != UNZ_OK)
            throw error_corrupt(m_path, QStringLiteral("压缩包目录已损坏"));
        // Names differing only in case share one key, and the later entry replaces the earlier.
        m_entries.insert(QString::fromUtf8(name).toLower(), pos);
        rc = unzGoToNextFile(m_zip.file);
    }
    // Any stop other than the end of the list means the directory could not be walked to its end.
    if (rc != UNZ_END_OF_LIST_OF_FILE)
        throw error_corrupt(m_path, QStringLiteral("压缩包目录已损坏"));

    // Used when the package has no root relationships or none of them names the main document.
    QString bookPart = QStringLiteral("xl/workbook.xml");
    if (m_entries.contains(QStringLiteral("_rels/.rels"))) {
        for (const Relationship &rel : read_rels(QStringLiteral("_rels/.rels"))) {
            // The first internal officeDocument relationship met decides the main part.
            if (type_is(rel.type, "officeDocument") && !rel.external) {
                bookPart = rel.target;
                break;
            }
        }
    }
    // A missing main part means the archive is not a workbook, reported apart from a damaged one.
    if (!m_entries.contains(bookPart.toLower()))
        throw error_not_workbook(m_path);
    read_workbook(bookPart);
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
    // at() throws for an index outside the sheet list, a negative one included once converted to
    // size_t.
    auto data = std::make_unique<SheetData>(m_shared, m_date1904);
    read_sheet(m_sheets.at(size_t(index)).part, *data);
    // Called once every cell record of the part has been added.
    data->finish();
    return data;
}

QByteArray XlsxSource::read_part(const QString &part, bool required)
{
    const auto found = m_entries.constFind(part.toLower());
    if (found == m_entries.constEnd()) {
        if (required)
            throw error_corrupt(m_path, QStringLiteral("缺少 %1").arg(part));
        // A missing optional part reads as empty, and every caller treats an empty part as absent.
        return QByteArray();
    }
    unz64_file_pos pos = found.value();
    unz_file_info64 info;
    if (unzGoToFilePos64(m_zip.file, &pos) != UNZ_OK
        || unzGetCurrentFileInfo64(m_zip.file, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
        throw error_corrupt(m_path, QStringLiteral("无法读取 %1").arg(part));
    // Bit 0 of the zip entry's flags marks it encrypted, which this reader cannot inflate.
    if (info.flag & 1)
        throw error_corrupt(m_path, QStringLiteral("%1 已加密").arg(part));
    // Checking the declared size first keeps the reserve below from taking more than the limit;
    // the loop still checks the real bytes.
    if (info.uncompressed_size > ZPOS64_T(kMaxPartBytes))
        throw error_too_large(m_path, part);
    if (unzOpenCurrentFile(m_zip.file) != UNZ_OK)
        throw error_corrupt(m_path, QStringLiteral("无法读取 %1").arg(part));
    QByteArray data;
    // The cast to int holds because the size was just bounded by 256 MiB.
    data.reserve(int(info.uncompressed_size));
    char buf[1 << 16];
    for (;;) {
        const int n = unzReadCurrentFile(m_zip.file, buf, sizeof buf);
        if (n < 0) {
            // The entry is closed before throwing so the handle is not left with an open entry.
            unzCloseCurrentFile(m_zip.file);
            throw error_corrupt(m_path, QStringLiteral("%1 的压缩数据已损坏").arg(part));
        }
        if (n == 0)
            break;
        // Counts the bytes actually inflated, since a declared size can be smaller than what the
        // data expands to.
        if (data.size() + qint64(n) > kMaxPartBytes) {
            unzCloseCurrentFile(m_zip.file);
            throw error_too_large(m_path, part);
        }
        data.append(buf, n);
    }
    // Closing checks the CRC of everything read: a part cut short by a lying size fails here.
    if (unzCloseCurrentFile(m_zip.file) != UNZ_OK)
        throw error_corrupt(m_path, QStringLiteral("%1 的压缩数据校验失败").arg(part));
    return data;
}

// A part that ends too early is reported as incomplete; anything else names the line where the
// reader stopped.
void XlsxSource::xml_failed(const QXmlStreamReader &xml, const QString &part)
{
    if (xml.error() == QXmlStreamReader::PrematureEndOfDocumentError)
        throw error_corrupt(m_path, QStringLiteral("%1 内容不完整").arg(part));
    throw error_corrupt(m_path, QStringLiteral("%1 不是有效的XML（第 %2 行）").arg(part).arg(xml.lineNumber()));
}

void XlsxSource::check_xml(QXmlStreamReader &xml, const QString &part)
{
    // Called after a token loop ends, so an error left on the reader is reported with the same
    // texts.
    if (xml.hasError())
        xml_failed(xml, part);
}

// Next token; false at the end of the document. Refuses document type declarations, which a
// workbook never needs and which could expand entities.
bool XlsxSource::next(QXmlStreamReader &xml, const QString &part)
{
    // The declaration is refused on its own token, before anything after it in the part is read.
    const auto tok = xml.readNext();
    if (tok == QXmlStreamReader::DTD)
        throw error_corrupt(m_path, QStringLiteral("%1 含有不允许的文档类型声明").arg(part));
    if (tok == QXmlStreamReader::Invalid)
        xml_failed(xml, part);
    // On Invalid, xml_failed has already thrown, so only the end of the document ends a caller's
    // loop.
    return tok != QXmlStreamReader::EndDocument;
}

QHash<QString, Relationship> XlsxSource::read_rels(const QString &part)
{
    // Keyed by Id; a duplicate Id keeps the last entry read.
    QHash<QString, Relationship> rels;
    const QByteArray bytes = read_part(part, false);
    if (bytes.isEmpty())
        return rels;
    // "xl/_rels/workbook.xml.rels" describes "xl/workbook.xml": targets are relative to "xl/".
    QString base = folder_of(part);
    // The root's "_rels/.rels" has folder "_rels/", which chops to the empty root folder, so its
    // targets are rooted at the archive.
    if (base.endsWith(QLatin1String("_rels/")))
        base.chop(6);
    QXmlStreamReader xml(bytes);
    while (next(xml, part)) {
        if (xml.isStartElement() && xml.name() == QLatin1String("Relationship")) {
            const auto a = xml.attributes();
            Relationship rel;
            rel.type = a.value(QLatin1String("Type")).toString();
            rel.external = a.value(QLatin1String("TargetMode")) == QLatin1String("External");
            // An external target may be a link outside the archive, so it is left unresolved.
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
    // For "xl/workbook.xml": "xl/" + "_rels/" + "workbook.xml" + ".rels" gives
    // "xl/_rels/workbook.xml.rels".
    const QString relsPart = folder_of(part) + QStringLiteral("_rels/") + part.mid(folder_of(part).size()) + QStringLiteral(".rels");
    // Read before the workbook's elements so each <sheet>'s id can be looked up as it is met; a
    // missing .rels gives no sheets.
    const QHash<QString, Relationship> rels = read_rels(relsPart);

    QXmlStreamReader xml(bytes);
    while (next(xml, part)) {
        if (!xml.isStartElement())
            continue;
        const auto a = xml.attributes();
        if (xml.name() == QLatin1String("workbookPr")) {
            const auto v = a.value(QLatin1String("date1904"));
            // Only "1" or "true" selects the 1904 system; an absent attribute, "0" or "false"
            // leaves the 1900 one.
            m_date1904 = v == QLatin1String("1") || v == QLatin1String("true");
        } else if (xml.name() == QLatin1String("sheet")) {
            // In transitional files this is the r:id attribute.
            QString id = a.value(QLatin1String(kRelNs), QLatin1String("id")).toString();
            if (id.isEmpty()) {  // strict files use another namespace for the same attribute
                // Takes any namespaced attribute named id; if several match, the last one wins.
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

    // Runs after the whole workbook part is read, so m_shared and m_dateStyle are filled before
    // the constructor returns and any load_sheet call.
    for (const Relationship &rel : rels) {
        if (rel.external)
            continue;
        if (type_is(rel.type, "sharedStrings"))
            read_shared_strings(rel.target);
        else if (type_is(rel.type, "styles"))
            read_styles(rel.target);
    }
}

QString XlsxSource::read_rich_text(QXmlStreamReader &xml, const QString &part)
{
    // At the start of <si> or <is>: runs are joined, phonetic runs left out.
    QString out;
    // Counts the elements open since <si> or <is>; the loop stops when that element's own end tag
    // brings it back to 0. A <t> or skipped element is consumed whole, so it never changes the
    // count.
    int depth = 1;
    while (depth > 0 && next(xml, part)) {
        if (xml.isStartElement()) {
            const auto name = xml.name();
            if (name == QLatin1String("rPh") || name == QLatin1String("phoneticPr")) {
                xml.skipCurrentElement();
            } else if (name == QLatin1String("t")) {
                // SkipChildElements keeps only the text directly in <t>.
                out += decode_escapes(xml.readElementText(QXmlStreamReader::SkipChildElements));
                check_xml(xml, part);
            } else {
                ++depth;
            }
        } else if (xml.isEndElement()) {
            // Only end tags of elements counted on entry reach here, since <t> and skipped
            // elements end inside their own calls.
            --depth;
        }
    }
    check_xml(xml, part);
    return out;
}

void XlsxSource::read_shared_strings(const QString &part)
{
    const QByteArray bytes = read_part(part, false);
    if (bytes.isEmpty())
        return;
    QXmlStreamReader xml(bytes);
    StringPool &pool = *m_shared;
    while (next(xml, part)) {
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("si")) {
            // The pool index is the order of <si>, which is what a t="s" cell's value refers to.
            pool.push_back(read_rich_text(xml, part));
        } else if (xml.name() == QLatin1String("sst")) {
            uint32_t count = 0;
            // uniqueCount is only a hint: the reserve is capped at one entry per 8 bytes of the
            // part, since an empty "<si></si>" already takes 9, so a 1 MiB part reserves at most
            // 131072 entries.
            if (parse_uint(xml.attributes().value(QLatin1String("uniqueCount")), count))
                pool.reserve(std::min<size_t>(count, size_t(bytes.size() / 8)));
        }
    }
    check_xml(xml, part);
}

void XlsxSource::read_styles(const QString &part)
{
    const QByteArray bytes = read_part(part, false);
    if (bytes.isEmpty())
        return;
    // Custom number formats by id, collected as numFmt elements are met.
    QHash<int, QString> formats;
    QXmlStreamReader xml(bytes);
    // Only xf inside cellXfs count; cellStyleXfs holds xf elements too, and reading them would
    // shift every index.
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
                // toInt gives 0 for a missing or non-numeric numFmtId.
                const int id = a.value(QLatin1String("numFmtId")).toInt();
                // An id with no numFmt before it passes an empty QString, so is_date_format
                // decides by the id; the vector's index is the cellXfs index a cell's s refers to.
                m_dateStyle.push_back(is_date_format(id, formats.value(id)));
                // The xf's children, such as alignment, play no part in whether it shows a date.
                xml.skipCurrentElement();
            }
        } else if (xml.isEndElement() && xml.name() == QLatin1String("cellXfs")) {
            inCellXfs = false;
        }
    }
    check_xml(xml, part);
}

void XlsxSource::read_sheet(const QString &part, SheetData &data)
{
    const QByteArray bytes = read_part(part, true);
    QXmlStreamReader xml(bytes);
    // Built once and compared against every token of the part.
    const QLatin1String kRow("row"), kC("c"), kV("v"), kIs("is"), kR("r"), kS("s"), kT("t"), kSheetData("sheetData");
    // Taken once: every <si> was read in the constructor, so the pool does not grow while a sheet
    // is read.
    const uint32_t sharedCount = uint32_t(m_shared->size());
    // Returns the error rather than throwing it, so each caller writes throw and the compiler sees
    // the branch end.
    auto bad_cell = [&](uint32_t row, uint32_t col) {
        return error_corrupt(m_path, QStringLiteral("%1 中第 %2 行第 %3 列的单元格无法识别").arg(part).arg(row).arg(col));
    };

    // Elements before and after sheetData, such as cols or mergeCells, are passed over until it
    // opens.
    bool inSheetData = false;
    uint32_t row = 0, col = 0;
    QString vbuf;  // reused for every <v>, so that reading a value allocates nothing
    while (next(xml, part)) {
        if (xml.isEndElement()) {
            if (xml.name() == kSheetData)
                inSheetData = false;
            continue;
        }
        if (!xml.isStartElement())
            continue;
        const QStringRef name = xml.name();
        if (!inSheetData) {
            if (name == kSheetData)
                inSheetData = true;
            continue;
        }
        if (name == kRow) {
            uint32_t r = 0;
            const QStringRef rref = xml.attributes().value(kR);
            // A row without r follows the previous one: the first such row is 1.
            if (rref.isEmpty())
                r = row + 1;
            else if (!parse_uint(rref, r) || r == 0 || r > kMaxRow)
                throw error_corrupt(m_path, QStringLiteral("%1 中的行号 %2 无效").arg(part, rref.toString()));
            // Reached when an implicit row follows row 1048576: row + 1 then exceeds the limit.
            if (r > kMaxRow)
                throw error_corrupt(m_path, QStringLiteral("%1 的行数超出范围").arg(part));
            row = r;
            // Reset so a cell without r in this row starts at column 1.
            col = 0;
            continue;
        }
        if (name != kC) {
            // Skips anything inside sheetData other than row and c, with its children.
            xml.skipCurrentElement();
            continue;
        }

        // A cell record.
        const QXmlStreamAttributes a = xml.attributes();
        const QStringRef ref = a.value(kR);
        // A cell without r takes the next column of the current row; one met before any row counts
        // as row 1.
        if (ref.isEmpty()) {
            if (row == 0)
                row = 1;
            col = col + 1;
            if (col > kMaxCol)
                throw error_corrupt(m_path, QStringLiteral("%1 的列数超出范围").arg(part));
        } else if (!parse_ref(ref, row, col)) {
            throw error_corrupt(m_path, QStringLiteral("%1 中的单元格地址 %2 无效").arg(part, ref.toString()));
        }
        const QStringRef t = a.value(kT);
        uint32_t style = 0;
        // A missing or unparsable s, or an index beyond the cellXfs read, makes the cell no date,
        // even when xf 0 shows one.
        const bool isDate = parse_uint(a.value(kS), style) && style < m_dateStyle.size() && m_dateStyle[style];

        enum { TNumber, TShared, TStr, TBool, TError, TInline, TDate } type = TNumber;
        if (t.isEmpty() || t == QLatin1String("n"))
            type = TNumber;
        else if (t == QLatin1String("s"))
            type = TShared;
        else if (t == QLatin1String("str"))
            type = TStr;
        else if (t == QLatin1String("inlineStr"))
            type = TInline;
        else if (t == QLatin1String("b"))
            type = TBool;
        else if (t == QLatin1String("e"))
            type = TError;
        else if (t == QLatin1String("d"))
            type = TDate;
        else
            throw bad_cell(row, col);

        // Only the first value of a cell is stored; a later <v> or <is> is still read to move past
        // it, then dropped.
        bool stored = false;
        while (next(xml, part)) {
            // Every child's start tag is consumed with its end by the branches below, so the first
            // end tag met here is </c>.
            if (xml.isEndElement())
                break;  // </c>
            if (!xml.isStartElement())
                continue;
            const QStringRef child = xml.name();
            if (child == kIs) {
                QString text = read_rich_text(xml, part);
                // <is> only counts for t="inlineStr"; under any other type its text is read only
                // to move past it.
                if (!stored && type == TInline) {
                    data.add_text(row, col, std::move(text));
                    stored = true;
                }
                continue;
            }
            if (child != kV) {
                xml.skipCurrentElement();  // <f>, <extLst>: formulas are never evaluated
                continue;
            }
            // resize(0) keeps the buffer's capacity from the last value.
            vbuf.resize(0);
            // Joins the text pieces of <v> until </v>; a nested element inside it is skipped.
            while (next(xml, part)) {
                if (xml.isCharacters())
                    vbuf.append(xml.text());
                else if (xml.isEndElement())
                    break;
                else if (xml.isStartElement())
                    xml.skipCurrentElement();
            }
            if (stored)
                continue;
            const QStringRef v(&vbuf);
            switch (type) {
            case TNumber: {
                double d = 0;
                // An empty or non-numeric value under a numeric type makes the cell unrecognised
                // rather than blank.
                if (!parse_double(v, d))
                    throw bad_cell(row, col);
                data.add_number(row, col, d, isDate ? CellRecord::Date : CellRecord::Number);
                break;
            }
            case TShared: {
                uint32_t index = 0;
                // The index is trimmed and must be below the number of <si> read, so every stored
                // index refers to an existing string.
                if (!parse_uint(v.trimmed(), index) || index >= sharedCount)
                    throw bad_cell(row, col);
                data.add_shared(row, col, index);
                break;
            }
            case TBool:
                // Only "0" is false; any other value, such as "1" or "true", is stored as 1.0.
                data.add_number(row, col, v.trimmed() == QLatin1String("0") ? 0.0 : 1.0, CellRecord::Boolean);
                break;
            case TError:
                // The error text, such as "#N/A", is kept as written, blanks included.
                data.add_text(row, col, vbuf, CellRecord::Error);
                break;
            case TDate:
                // A t="d" value is ISO date text, turned by iso_date_to_text into the text stored
                // with the cell.
                data.add_text(row, col, iso_date_to_text(vbuf.trimmed()), CellRecord::DateText);
                break;
            case TStr:
            case TInline:
                // A t="str" formula result or an inlineStr cell that carries a <v> is stored as
                // text.
                data.add_text(row, col, vbuf);
                break;
            }
            stored = true;
        }
        if (!stored)
            data.add_blank(row, col);  // a cell that carries only a style still widens the used range
        // Checked after every cell, so the limit is enforced before the next record is read.
        if (data.size() > kMaxCells)
            throw error_too_large(m_path, part);
    }
    check_xml(xml, part);
}

} // namespace

std::unique_ptr<BookSource> open_xlsx(const QString &path)
{
    // All reading of the workbook happens in the constructor, so a file that cannot be read throws
    // here rather than returning a source.
    return std::make_unique<XlsxSource>(path);
}

} // namespace wb::detail
