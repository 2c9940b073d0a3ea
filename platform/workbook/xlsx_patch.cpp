// Saving an xlsx workbook in place after cells were written: the worksheet part is patched as
// bytes (the new cells spliced in, nothing else of it rewritten) and the archive is copied
// entry by entry (read through ZipArchive, written with minizip), the other entries as raw
// compressed data.

#include "platform/workbook/xlsx_patch.h"

#include "core/errors.h"
#include "platform/workbook/new_workbook.h"
#include "platform/workbook/source.h"
#include "platform/workbook/workbook.h"
#include "platform/workbook/xml_scanner.h"
#include "platform/workbook/zip_archive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <zip.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <map>
#include <optional>

namespace wb {
namespace {

using detail::XmlScanError;
using detail::XmlScanner;

constexpr ZPOS64_T MAX_PART_BYTES = 256ull * 1024 * 1024;  // the reader's limit for one part
constexpr ZPOS64_T ZIP64_LIMIT = 0xFFFFFFFFull;

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

AppError save_error(const QString &path, const QString &reason)
{
    return AppError(QStringLiteral("保存Excel文件失败：%1（%2）").arg(shown(path), reason));
}

// ---- the worksheet part

// One change of the part's bytes: `remove` bytes at `at` give way to `insert`.
struct Splice
{
    size_t at;
    size_t remove;
    std::string insert;
};

std::string_view prefix_of(const QByteArray &xml, size_t tagBegin)
{
    // "<x:row ..." -> "x:"; "<row ..." -> "".
    const char *p = xml.constData() + tagBegin + 1;
    const char *end = xml.constData() + xml.size();
    const char *q = p;
    while (q < end && *q != ':' && *q != ' ' && *q != '>' && *q != '/' && *q != '\t' && *q != '\r' && *q != '\n')
        ++q;
    return q < end && *q == ':' ? std::string_view(p, size_t(q - p + 1)) : std::string_view();
}

size_t offset_in(const QByteArray &xml, std::string_view raw)
{
    return size_t(raw.data() - xml.constData());
}

std::optional<int> parse_int(std::string_view v)
{
    if (v.empty() || v.size() > 9)
        return std::nullopt;
    int n = 0;
    for (char c : v) {
        if (c < '0' || c > '9')
            return std::nullopt;
        n = n * 10 + (c - '0');
    }
    return n;
}

// Text as the content of <t>: XML special characters escaped, characters that XML 1.0 cannot
// carry (and a literal "_xHHHH_") written as the spreadsheet's _xHHHH_ escapes.
bool is_hex(QChar ch)
{
    return (ch >= QLatin1Char('0') && ch <= QLatin1Char('9')) || (ch >= QLatin1Char('a') && ch <= QLatin1Char('f'))
           || (ch >= QLatin1Char('A') && ch <= QLatin1Char('F'));
}

std::string escaped_text(const QString &text)
{
    QString out;
    out.reserve(text.size() + 8);
    for (int i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        const ushort u = ch.unicode();
        const bool control = (u < 0x20 && u != 0x09 && u != 0x0A && u != 0x0D) || u == 0xFFFE || u == 0xFFFF;
        const bool literalEscape = ch == QLatin1Char('_') && i + 6 < text.size() && text.at(i + 1) == QLatin1Char('x')
                                   && is_hex(text.at(i + 2)) && is_hex(text.at(i + 3)) && is_hex(text.at(i + 4))
                                   && is_hex(text.at(i + 5)) && text.at(i + 6) == QLatin1Char('_');
        if (control || literalEscape)
            out += QStringLiteral("_x") + QStringLiteral("%1").arg(u, 4, 16, QLatin1Char('0')).toUpper() + QLatin1Char('_');
        else if (ch == QLatin1Char('&'))
            out += QLatin1String("&amp;");
        else if (ch == QLatin1Char('<'))
            out += QLatin1String("&lt;");
        else if (ch == QLatin1Char('>'))
            out += QLatin1String("&gt;");
        else
            out += ch;
    }
    return out.toUtf8().toStdString();
}

std::string cell_xml(std::string_view p, int row, int col, std::string_view style, const QString &text)
{
    const std::string ref = (column_letters(col) + QString::number(row)).toStdString();
    std::string s;
    s += '<';
    s += p;
    s += "c r=\"" + ref + "\"";
    if (!style.empty()) {
        s += " s=\"";
        s += style;
        s += '"';
    }
    s += " t=\"inlineStr\"><";
    s += p;
    s += "is><";
    s += p;
    s += 't';
    if (!text.isEmpty() && (text.front().isSpace() || text.back().isSpace()))
        s += " xml:space=\"preserve\"";
    s += '>' + escaped_text(text) + "</";
    s += p;
    s += "t></";
    s += p;
    s += "is></";
    s += p;
    s += "c>";
    return s;
}

using RowTexts = std::map<int, QString>;          // column -> text
using SheetTexts = std::map<int, RowTexts>;       // row -> its texts

// Finds where the texts go in the worksheet XML and returns the patched bytes. It scans the part
// held whole in memory (not streamed), so the attribute views it keeps stay valid to the end.
class SheetPatcher
{
public:
    SheetPatcher(const QByteArray &xml, const SheetTexts &texts, const QString &path, const QString &part)
        : m_xml(xml), m_texts(texts), m_path(path), m_part(part), m_pending(m_texts.begin()) {}

    std::string run()
    {
        try {
            scan();
        } catch (const XmlScanError &e) {
            throw detail::error_corrupt(m_path, QStringLiteral("%1 不是有效的XML（第 %2 行）").arg(m_part).arg(e.line));
        }
        if (!m_sawSheetData)
            throw detail::error_corrupt(m_path, QStringLiteral("%1 中没有单元格数据").arg(m_part));
        widen_dimension();
        std::sort(m_splices.begin(), m_splices.end(), [](const Splice &a, const Splice &b) { return a.at < b.at; });
        std::string out;
        out.reserve(size_t(m_xml.size()) + 256);
        size_t from = 0;
        for (const Splice &s : m_splices) {
            out.append(m_xml.constData() + from, s.at - from);
            out += s.insert;
            from = s.at + s.remove;
        }
        out.append(m_xml.constData() + from, size_t(m_xml.size()) - from);
        return out;
    }

private:
    enum Ctx : uint8_t { Other, Sheet, SheetData, Row, Cell, Skip };

    struct CellPos
    {
        int col;
        size_t begin, end = 0;
        std::string style;
        bool formula = false;
    };

    struct RowPos
    {
        int number = 0;
        size_t startBegin = 0, startEnd = 0;
        bool selfClosing = false;
        std::string_view prefix;
        std::optional<std::string_view> spans;  // raw value inside the buffer
        std::vector<CellPos> cells;
    };

    void scan()
    {
        XmlScanner x(m_xml.constData(), m_xml.constData() + m_xml.size());
        std::vector<Ctx> stack;
        for (XmlScanner::Token tok; (tok = x.next()) != XmlScanner::End;) {
            if (tok == XmlScanner::StartTag) {
                stack.push_back(start(x, stack.empty() ? Other : stack.back()));
            } else if (tok == XmlScanner::EndTag) {
                end(x, stack.back());
                stack.pop_back();
            }
        }
    }

    // A start tag within `parent`: what it opens.
    Ctx start(const XmlScanner &x, Ctx parent)
    {
        const std::string_view name = x.name();
        switch (parent) {
        case Other:
            return Sheet;
        case Sheet:
            if (name == "sheetData")
                return start_sheet_data(x);
            if (name == "dimension")
                start_dimension(x);
            return Skip;
        case SheetData:
            return name == "row" ? start_row(x) : Skip;
        case Row:
            return name == "c" ? start_cell(x) : Skip;
        case Cell:
            if (name == "f")
                m_row.cells.back().formula = true;
            return Skip;
        default:
            return Skip;
        }
    }

    // The end tag of an element that opened `ctx`.
    void end(const XmlScanner &x, Ctx ctx)
    {
        switch (ctx) {
        case Cell:
            m_row.cells.back().end = x.tag_end();
            break;
        case Row:
            patch_row(x.tag_begin());
            break;
        case SheetData:
            // The rows below every row of the sheet go last.
            if (m_sheetDataSelfClosingEnd)
                open_self_closing(*m_sheetDataSelfClosingEnd, m_prefix, "sheetData", rows_xml_until(INT_MAX));
            else
                insert(x.tag_begin(), rows_xml_until(INT_MAX));
            break;
        default:
            break;
        }
    }

    void start_dimension(const XmlScanner &x)
    {
        std::string_view ref;
        if (x.attribute("ref", ref))
            m_dimension = ref;
    }

    Ctx start_sheet_data(const XmlScanner &x)
    {
        m_sawSheetData = true;
        m_prefix = prefix_of(m_xml, x.tag_begin());
        if (x.self_closing())
            m_sheetDataSelfClosingEnd = x.tag_end();
        return SheetData;
    }

    // A row: its number (a row without r follows the one before), and the new rows that go
    // before it.
    Ctx start_row(const XmlScanner &x)
    {
        m_row = RowPos();
        std::string_view r;
        const auto n = x.attribute("r", r) ? parse_int(r) : std::optional<int>(m_lastRow + 1);
        if (!n || *n < 1)
            throw detail::error_corrupt(m_path, QStringLiteral("%1 中的行号无效").arg(m_part));
        m_row.number = m_lastRow = *n;
        m_row.startBegin = x.tag_begin();
        m_row.startEnd = x.tag_end();
        m_row.selfClosing = x.self_closing();
        m_row.prefix = prefix_of(m_xml, x.tag_begin());
        std::string_view spans;
        if (x.attribute("spans", spans))
            m_row.spans = spans;
        insert_rows_before(m_row.number, m_row.startBegin);
        m_lastCol = 0;
        return Row;
    }

    // A cell of the row: its column (a cell without r follows the one before) and style.
    Ctx start_cell(const XmlScanner &x)
    {
        std::string_view ref, style;
        const int col = x.attribute("r", ref) ? column_of(ref) : m_lastCol + 1;
        m_lastCol = col;
        CellPos cell{col, x.tag_begin()};
        if (x.attribute("s", style))
            cell.style = std::string(style);
        m_row.cells.push_back(cell);
        return Cell;
    }

    // The column of a cell reference ("AB12" -> 28); throws for one without letters or beyond
    // column XFD.
    int column_of(std::string_view ref) const
    {
        size_t letters = 0;
        int col = 0;
        while (letters < ref.size() && std::isalpha(static_cast<unsigned char>(ref[letters])) && col <= 16384)
            col = col * 26 + (std::toupper(static_cast<unsigned char>(ref[letters++])) - 'A' + 1);
        if (letters == 0 || col > 16384)
            throw detail::error_corrupt(m_path, QStringLiteral("%1 中的单元格地址无效").arg(m_part));
        return col;
    }

    void insert(size_t at, std::string text)
    {
        if (!text.empty())
            m_splices.push_back({at, 0, std::move(text)});
    }

    // "<row .../>" ending at `tagEnd` becomes "<row ...>" + inner + "</row>".
    void open_self_closing(size_t tagEnd, std::string_view prefix, const char *name, std::string inner)
    {
        if (inner.empty())
            return;
        std::string text = ">" + inner + "</";
        text += prefix;
        text += name;
        text += '>';
        m_splices.push_back({tagEnd - 2, 2, std::move(text)});
    }

    // The XML of the new rows for every pending row numbered below `limit`.
    std::string rows_xml_until(int limit)
    {
        std::string out;
        for (; m_pending != m_texts.end() && m_pending->first < limit; ++m_pending) {
            out += '<';
            out += m_prefix;
            out += "row r=\"" + std::to_string(m_pending->first) + "\">";
            for (const auto &[col, text] : m_pending->second)
                out += cell_xml(m_prefix, m_pending->first, col, {}, text);
            out += "</";
            out += m_prefix;
            out += "row>";
        }
        return out;
    }

    void insert_rows_before(int rowNumber, size_t at)
    {
        insert(at, rows_xml_until(rowNumber));
    }

    void patch_row(size_t endTagBegin)
    {
        if (m_pending == m_texts.end() || m_pending->first != m_row.number)
            return;
        const RowTexts &texts = m_pending->second;
        ++m_pending;
        std::string appended;
        for (const auto &[col, text] : texts) {
            const auto same = std::find_if(m_row.cells.begin(), m_row.cells.end(), [c = col](const CellPos &p) { return p.col == c; });
            if (same != m_row.cells.end()) {
                if (same->formula)
                    throw AppError(QStringLiteral("保存Excel文件失败：%1（单元格 %2%3 含有公式，不能覆盖）")
                                       .arg(shown(m_path), column_letters(col)).arg(m_row.number));
                m_splices.push_back({same->begin, same->end - same->begin,
                                     cell_xml(m_row.prefix, m_row.number, col, same->style, text)});
                continue;
            }
            const auto after = std::find_if(m_row.cells.begin(), m_row.cells.end(), [c = col](const CellPos &p) { return p.col > c; });
            if (after != m_row.cells.end())
                insert(after->begin, cell_xml(m_row.prefix, m_row.number, col, {}, text));
            else
                appended += cell_xml(m_row.prefix, m_row.number, col, {}, text);
        }
        if (m_row.selfClosing)
            open_self_closing(m_row.startEnd, m_row.prefix, "row", appended);
        else
            insert(endTagBegin, appended);
        widen_spans(texts);
    }

    void widen_spans(const RowTexts &texts)
    {
        if (!m_row.spans)
            return;
        const std::string_view v = *m_row.spans;
        const size_t colon = v.find(':');
        const auto first = colon == std::string_view::npos ? std::nullopt : parse_int(v.substr(0, colon));
        const auto last = colon == std::string_view::npos ? std::nullopt : parse_int(v.substr(colon + 1));
        // A span that is not one simple range is only a hint; it is widened when it is simple.
        if (!first || !last)
            return;
        const int lo = std::min(*first, texts.begin()->first);
        const int hi = std::max(*last, texts.rbegin()->first);
        if (lo != *first || hi != *last)
            m_splices.push_back({offset_in(m_xml, v), v.size(), std::to_string(lo) + ":" + std::to_string(hi)});
    }

    void widen_dimension()
    {
        if (!m_dimension)
            return;
        Range range;
        try {
            range = Range::parse(QString::fromUtf8(m_dimension->data(), int(m_dimension->size())));
        } catch (const AppError &) {
            return;  // a dimension we cannot read is left to the reader, which never trusts it
        }
        Range wide = range;
        for (const auto &[row, cols] : m_texts) {
            wide.first_row = std::min(wide.first_row, row);
            wide.last_row = std::max(wide.last_row, row);
            wide.first_col = std::min(wide.first_col, cols.begin()->first);
            wide.last_col = std::max(wide.last_col, cols.rbegin()->first);
        }
        QString ref = column_letters(wide.first_col) + QString::number(wide.first_row);
        if (wide.last_row != wide.first_row || wide.last_col != wide.first_col)
            ref += QLatin1Char(':') + column_letters(wide.last_col) + QString::number(wide.last_row);
        m_splices.push_back({offset_in(m_xml, *m_dimension), m_dimension->size(), ref.toStdString()});
    }

    const QByteArray &m_xml;
    const SheetTexts &m_texts;
    const QString &m_path;
    const QString &m_part;
    SheetTexts::const_iterator m_pending;  // first row of texts not yet placed
    std::vector<Splice> m_splices;
    std::optional<std::string_view> m_dimension;
    std::optional<size_t> m_sheetDataSelfClosingEnd;
    std::string_view m_prefix;
    bool m_sawSheetData = false;
    RowPos m_row;
    int m_lastRow = 0;
    int m_lastCol = 0;
};

// ---- the archive

struct Zip
{
    zipFile file = nullptr;
    ~Zip()
    {
        if (file)
            zipClose(file, nullptr);
    }
    int close(const char *comment)
    {
        zipFile f = file;
        file = nullptr;
        return zipClose(f, comment);
    }
};

// The date and time of a DOS date field, as the zip writer takes them.
tm_zip dos_date_tm(quint32 dosDate)
{
    tm_zip tm = {};
    tm.tm_mday = dosDate >> 16 & 0x1F;
    tm.tm_mon = (dosDate >> 21 & 0x0F) - 1;
    tm.tm_year = (dosDate >> 25 & 0x7F) + 1980;
    tm.tm_hour = dosDate >> 11 & 0x1F;
    tm.tm_min = dosDate >> 5 & 0x3F;
    tm.tm_sec = 2 * (dosDate & 0x1F);
    return tm;
}

// The deflate level that the flag's bits 1 and 2 stand for (the zip writer sets them from it).
int level_of(quint16 flag)
{
    switch (flag & 0x06) {
    case 6:
        return 1;
    case 4:
        return 2;
    case 2:
        return 9;
    default:
        return 6;
    }
}

// Copies an archive entry by entry into `out`; the entry named `part` gets `replace` (deflated
// anew), every other entry its raw compressed bytes.
class ArchiveCopy
{
public:
    ArchiveCopy(const QString &path, const QString &part, const SheetTexts &texts)
        : m_path(path), m_part(part.toLower()), m_texts(texts) {}

    void write(const QString &target)
    {
        const detail::ZipArchive in(m_path);
        Zip out;
        out.file = zipOpen64(QFile::encodeName(target).constData(), APPEND_STATUS_CREATE);
        if (!out.file)
            throw save_error(m_path, QStringLiteral("无法创建临时文件"));

        bool patched = false;
        for (const detail::ZipEntry &entry : in.entries())
            patched = copy_entry(in, entry, out.file) || patched;
        if (!patched)
            throw detail::error_corrupt(m_path, QStringLiteral("缺少 %1").arg(m_part));

        const QByteArray &comment = in.comment();
        if (out.close(comment.isEmpty() ? nullptr : comment.constData()) != ZIP_OK)
            throw save_error(m_path, QStringLiteral("写入文件失败，磁盘可能已满"));
    }

private:
    // Copies `entry` of `in`; true when it was the patched part.
    bool copy_entry(const detail::ZipArchive &in, const detail::ZipEntry &entry, zipFile out)
    {
        if (entry.flag & 1)
            throw save_error(m_path, QStringLiteral("工作簿已加密"));
        const QString name = QString::fromUtf8(entry.name);
        if (name.toLower() == m_part) {
            write_patched(in, entry, out);
            return true;
        }
        copy_raw(in, entry, name, out);
        return false;
    }

    // What the copy of an entry keeps of its directory record, whichever way its data is written.
    struct EntryHeader
    {
        zip_fileinfo info = {};
        // The central directory's extra field, without its zip64 field: the zip writer writes
        // its own where one is needed, and a copied one would stand twice.
        QByteArray extra;
        const char *comment = nullptr;
        uLong utf8Flag = 0;
    };

    static EntryHeader header_of(const detail::ZipEntry &entry)
    {
        EntryHeader h;
        h.info.tmz_date = dos_date_tm(entry.dosDate);
        h.info.dosDate = entry.dosDate;
        h.info.internal_fa = entry.internalAttributes;
        h.info.external_fa = entry.externalAttributes;
        h.extra = detail::without_zip64_field(entry.extra);
        h.comment = entry.comment.isEmpty() ? nullptr : entry.comment.constData();
        h.utf8Flag = entry.flag & 0x800;
        return h;
    }

    // The worksheet part, patched and deflated anew.
    void write_patched(const detail::ZipArchive &in, const detail::ZipEntry &entry, zipFile out)
    {
        const std::string patched = SheetPatcher(read_part(in, entry), m_texts, m_path, m_part).run();
        const EntryHeader h = header_of(entry);
        if (zipOpenNewFileInZip4_64(out, entry.name.constData(), &h.info, nullptr, 0,
                                    h.extra.isEmpty() ? nullptr : h.extra.constData(), uInt(h.extra.size()), h.comment,
                                    Z_DEFLATED, Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY,
                                    nullptr, 0, entry.versionMadeBy, h.utf8Flag, patched.size() >= ZIP64_LIMIT ? 1 : 0)
                != ZIP_OK
            || zipWriteInFileInZip(out, patched.data(), unsigned(patched.size())) != ZIP_OK
            || zipCloseFileInZip(out) != ZIP_OK)
            throw save_error(m_path, QStringLiteral("写入文件失败，磁盘可能已满"));
    }

    // Any other entry: its compressed bytes as they are, its local extra field kept.
    void copy_raw(const detail::ZipArchive &in, const detail::ZipEntry &entry, const QString &name, zipFile out)
    {
        // The methods that the zip writer takes (stored, deflated); an entry compressed another
        // way cannot be copied.
        if (entry.method != 0 && entry.method != Z_DEFLATED)
            throw detail::error_corrupt(m_path, QStringLiteral("无法读取 %1").arg(name));
        QByteArray localExtra;
        const quint64 start = in.data_start(entry, name, &localExtra);
        localExtra = detail::without_zip64_field(localExtra);
        const EntryHeader h = header_of(entry);
        const bool zip64 = entry.sizes.data >= ZIP64_LIMIT || entry.sizes.packed >= ZIP64_LIMIT;
        if (zipOpenNewFileInZip4_64(out, entry.name.constData(), &h.info,
                                    localExtra.isEmpty() ? nullptr : localExtra.constData(), uInt(localExtra.size()),
                                    h.extra.isEmpty() ? nullptr : h.extra.constData(), uInt(h.extra.size()), h.comment,
                                    entry.method, level_of(entry.flag), 1, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY,
                                    nullptr, 0, entry.versionMadeBy, h.utf8Flag, zip64 ? 1 : 0)
            != ZIP_OK)
            throw save_error(m_path, QStringLiteral("写入文件失败，磁盘可能已满"));
        for (quint64 copied = 0; copied < entry.sizes.packed;) {
            const QByteArray piece = in.read_at(start + copied, std::min<quint64>(entry.sizes.packed - copied, 1 << 16), name);
            if (piece.isEmpty())
                throw detail::error_corrupt(m_path, QStringLiteral("%1 的压缩数据不完整").arg(name));
            if (zipWriteInFileInZip(out, piece.constData(), unsigned(piece.size())) != ZIP_OK)
                throw save_error(m_path, QStringLiteral("写入文件失败，磁盘可能已满"));
            copied += quint64(piece.size());
        }
        if (zipCloseFileInZipRaw64(out, entry.sizes.data, entry.crc) != ZIP_OK)
            throw save_error(m_path, QStringLiteral("写入文件失败，磁盘可能已满"));
    }

    // The entry's data inflated, its CRC checked.
    QByteArray read_part(const detail::ZipArchive &in, const detail::ZipEntry &entry)
    {
        if (entry.sizes.data > MAX_PART_BYTES)
            throw detail::error_too_large(m_path, m_part);
        return in.open(entry, m_part)->read_all();
    }

    const QString &m_path;
    const QString m_part;
    const SheetTexts &m_texts;
};

// The saved copy must read back with every text in its cell and the rest of the sheet's extent.
void verify(const QString &copy, const QString &path, int sheetIndex, const SheetTexts &texts, const UsedRange &before)
{
    const auto book = open_workbook(copy);
    const Worksheet &sheet = book->worksheets(sheetIndex);
    for (const auto &[row, cols] : texts) {
        for (const auto &[col, text] : cols) {
            const CellValue v = sheet.cells(row, col);
            if (!v.isText() || v.text != text)
                throw save_error(path, QStringLiteral("写入后核对失败"));
        }
    }
    const UsedRange after = sheet.used_range();
    if (after.last_row() < before.last_row() || after.last_column() < before.last_column())
        throw save_error(path, QStringLiteral("写入后核对失败"));
}

} // namespace

void check_savable_in_place(const QString &path)
{
    if (detail::workbook_kind(path) == detail::FileKind::Xls)
        throw AppError(QStringLiteral("文件 %1 是旧版Excel格式（.xls），本程序不能保存这种格式。"
                                      "请先在Excel中把它另存为.xlsx格式，再用新文件操作。")
                           .arg(shown(path)));
}

void save_texts_in_place(const QString &path, int sheetIndex, const std::vector<CellText> &texts)
{
    check_savable_in_place(path);
    if (texts.empty())
        return;
    SheetTexts byRow;
    for (const CellText &t : texts) {
        if (t.row < 1 || t.row > 1048576 || t.col < 1 || t.col > 16384)
            throw save_error(path, QStringLiteral("单元格位置超出范围"));
        byRow[t.row][t.col] = t.text;
    }

    // A link is followed: the file it names is saved, the link stays.
    const QFileInfo given(path);
    const QString target = given.isSymLink() ? given.canonicalFilePath() : given.absoluteFilePath();
    const QString part = detail::xlsx_worksheet_part(target, sheetIndex - 1);
    const UsedRange before = open_workbook(target)->worksheets(sheetIndex).used_range();

    QString tmpPath;
    {
        QTemporaryFile reserve(QFileInfo(target).absoluteDir().filePath(QStringLiteral(".~xlsx-XXXXXX.tmp")));
        reserve.setAutoRemove(false);
        if (!reserve.open())
            throw save_error(path, QStringLiteral("无法在文件夹中创建文件：%1").arg(reserve.errorString()));
        tmpPath = reserve.fileName();
    }
    try {
        ArchiveCopy(target, part, byRow).write(tmpPath);
        verify(tmpPath, path, sheetIndex, byRow, before);
        QFile::setPermissions(tmpPath, QFile::permissions(target));
        if (std::rename(QFile::encodeName(tmpPath).constData(), QFile::encodeName(target).constData()) != 0)
            throw save_error(path, QStringLiteral("无法替换原文件，文件可能正被其他程序使用"));
    } catch (...) {
        QFile::remove(tmpPath);
        throw;
    }
}

} // namespace wb
