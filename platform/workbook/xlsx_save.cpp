// Saving a NewWorkbook as xlsx through libxlsxwriter: into a temporary file in the target
// folder first, renamed over the target only when every part has been written.

#include "core/errors.h"
#include "core/seam.h"
#include "platform/workbook/new_workbook.h"
#include "platform/workbook/zip_archive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <xlsxwriter.h>

#include <algorithm>
#include <cstdio>
#include <map>

namespace wb {

namespace {

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

AppError save_error(const QString &path, const QString &reason)
{
    return AppError(QStringLiteral("保存Excel文件失败：%1（%2）").arg(shown(path), reason));
}

QString lxw_reason(lxw_error err)
{
    switch (err) {
    case LXW_ERROR_MEMORY_MALLOC_FAILED:
        return QStringLiteral("内存不足");
    case LXW_ERROR_CREATING_XLSX_FILE:
        return QStringLiteral("无法创建文件");
    case LXW_ERROR_CREATING_TMPFILE:
        return QStringLiteral("无法创建临时文件");
    case LXW_ERROR_ZIP_FILE_OPERATION:
    case LXW_ERROR_ZIP_FILE_ADD:
    case LXW_ERROR_ZIP_CLOSE:
        return QStringLiteral("写入文件失败，磁盘可能已满");
    default:
        return QStringLiteral("写入失败：%1").arg(QString::fromUtf8(lxw_strerror(err)));
    }
}

bool is_hex_digit(QChar ch)
{
    const ushort u = ch.unicode();
    return (u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F');
}

// Whether an escape _xHHHH_ begins at `at`.
bool escape_at(const QString &text, int at)
{
    if (at + 6 >= text.size() || text.at(at) != QLatin1Char('_') || text.at(at + 1) != QLatin1Char('x')
        || text.at(at + 6) != QLatin1Char('_'))
        return false;
    for (int k = at + 2; k < at + 6; ++k)
        if (!is_hex_digit(text.at(k)))
            return false;
    return true;
}

// Whether the UTF-16 unit at `at` cannot stand in the XML of a sheet: a control character other
// than tab and line feed (a carriage return would be read back as a line feed), U+FFFE, U+FFFF,
// or half of a surrogate pair without its other half.
bool needs_escape(const QString &text, int at)
{
    const ushort u = text.at(at).unicode();
    if (u < 0x20)
        return u != '\t' && u != '\n';
    if (u < 0xD800)
        return false;
    if (QChar::isHighSurrogate(u))
        return !(at + 1 < text.size() && text.at(at + 1).isLowSurrogate());
    if (QChar::isLowSurrogate(u))
        return !(at > 0 && text.at(at - 1).isHighSurrogate());
    return u == 0xFFFE || u == 0xFFFF;
}

// The text of a cell as the sheet stores it: every unit that XML cannot carry is written as the
// escape _xHHHH_ of its UTF-16 value, and a text that holds such an escape itself gets its
// underscore escaped (_x005F_), so that the spreadsheet program reads back the text unchanged.
// The writer library escapes control characters itself but neither of the others; it is given
// only texts that need no escape of its own.
QString cell_text_xml(const QString &text)
{
    int i = 0;
    while (i < text.size() && text.at(i) != QLatin1Char('_') && !needs_escape(text, i))
        ++i;
    if (i == text.size())
        return text;
    QString out = text.left(i);
    out.reserve(text.size() + 16);
    for (; i < text.size(); ++i) {
        if (needs_escape(text, i)) {
            static const char hex[] = "0123456789ABCDEF";
            const ushort u = text.at(i).unicode();
            out += QLatin1String("_x");
            for (int shift = 12; shift >= 0; shift -= 4)
                out += QLatin1Char(hex[(u >> shift) & 0xF]);
            out += QLatin1Char('_');
        } else if (escape_at(text, i))
            out += QLatin1String("_x005F_");
        else
            out += text.at(i);
    }
    return out;
}

// Closes a libxlsxwriter workbook however the save ends.
struct LxwBook
{
    lxw_workbook *book = nullptr;
    ~LxwBook()
    {
        if (book)
            workbook_close(book);
    }
    lxw_error close()
    {
        lxw_workbook *b = book;
        book = nullptr;
        return workbook_close(b);
    }
};

class SheetWriter
{
public:
    SheetWriter(lxw_workbook *book, const NewWorksheet &sheet, const QString &target)
        : m_book(book), m_sheet(sheet), m_target(target) {}

    void write()
    {
        const QByteArray name = m_sheet.name().toUtf8();
        lxw_worksheet *ws = workbook_add_worksheet(m_book, name.constData());
        if (!ws)
            throw save_error(m_target, QStringLiteral("工作表名称无效：%1").arg(m_sheet.name()));

        for (int c = 1; c <= m_sheet.column_count(); ++c) {
            const NewWorksheet::Column &col = m_sheet.column(c);
            if (col.width < 0 && !col.styled)
                continue;
            check(worksheet_set_column(ws, lxw_col_t(c - 1), lxw_col_t(c - 1),
                                       col.width < 0 ? LXW_DEF_COL_WIDTH : col.width,
                                       col.styled ? format(col.style) : nullptr),
                  c, 0);
        }
        const int rows = m_sheet.last_row();
        for (int r = 1; r <= rows; ++r) {
            const double h = m_sheet.row_height(r);
            if (h >= 0)
                check(worksheet_set_row(ws, lxw_row_t(r - 1), h, nullptr), 0, r);
            const auto &cells = m_sheet.row_cells(r);
            for (size_t i = 0; i < cells.size(); ++i) {
                const NewWorksheet::Cell &cell = cells[i];
                const int c = int(i) + 1;
                lxw_format *fmt = cell.styled ? format(cell.style) : nullptr;
                switch (cell.kind) {
                case NewWorksheet::Cell::Text: {
                    const QByteArray text = cell_text_xml(cell.text).toUtf8();
                    check(worksheet_write_string(ws, lxw_row_t(r - 1), lxw_col_t(c - 1), text.constData(), fmt), c, r);
                    break;
                }
                case NewWorksheet::Cell::Number:
                    check(worksheet_write_number(ws, lxw_row_t(r - 1), lxw_col_t(c - 1), cell.number, fmt), c, r);
                    break;
                case NewWorksheet::Cell::None:
                    if (fmt)
                        check(worksheet_write_blank(ws, lxw_row_t(r - 1), lxw_col_t(c - 1), fmt), c, r);
                    break;
                }
            }
        }
    }

private:
    void check(lxw_error err, int col, int row) const
    {
        if (err == LXW_NO_ERROR)
            return;
        const QString where = row > 0 && col > 0 ? column_letters(col) + QString::number(row)
                              : row > 0          ? QStringLiteral("第 %1 行").arg(row)
                                                 : QStringLiteral("第 %1 列").arg(column_letters(col));
        if (err == LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED)
            throw save_error(m_target, QStringLiteral("工作表“%1”的单元格 %2 的文字超过 32767 个字符").arg(m_sheet.name(), where));
        throw save_error(m_target, QStringLiteral("工作表“%1”的 %2：%3").arg(m_sheet.name(), where, lxw_reason(err)));
    }

    lxw_format *format(uint16_t styleIndex)
    {
        auto found = m_formats.find(styleIndex);
        if (found != m_formats.end())
            return found->second;
        const NewWorksheet::Style &s = m_sheet.styles().at(styleIndex);
        lxw_format *f = nullptr;
        if (!(s == NewWorksheet::Style())) {
            f = workbook_add_format(m_book);
            if (!f)
                throw save_error(m_target, lxw_reason(LXW_ERROR_MEMORY_MALLOC_FAILED));
            if (s.font_color > 0)
                format_set_font_color(f, lxw_color_t(palette_rgb(s.font_color)));
            if (s.fill > 0) {
                format_set_pattern(f, LXW_PATTERN_SOLID);
                format_set_bg_color(f, lxw_color_t(palette_rgb(s.fill)));
            }
            switch (s.align) {
            case HAlign::Left: format_set_align(f, LXW_ALIGN_LEFT); break;
            case HAlign::Center: format_set_align(f, LXW_ALIGN_CENTER); break;
            case HAlign::Right: format_set_align(f, LXW_ALIGN_RIGHT); break;
            case HAlign::General: break;
            }
            if (s.borders & EdgeLeft)
                format_set_left(f, LXW_BORDER_THIN);
            if (s.borders & EdgeRight)
                format_set_right(f, LXW_BORDER_THIN);
            if (s.borders & EdgeTop)
                format_set_top(f, LXW_BORDER_THIN);
            if (s.borders & EdgeBottom)
                format_set_bottom(f, LXW_BORDER_THIN);
            if (s.number_format > 0) {
                const QByteArray code = m_sheet.number_formats().at(size_t(s.number_format)).toUtf8();
                format_set_num_format(f, code.constData());
            }
        }
        m_formats.emplace(styleIndex, f);
        return f;
    }

    lxw_workbook *m_book;
    const NewWorksheet &m_sheet;
    QString m_target;
    std::map<uint16_t, lxw_format *> m_formats;
};

// Whether the file ends as a whole zip archive: an end-of-central-directory record without a
// comment closes it, right after the central directory that the record (or the zip64 record
// it points to) names.
bool ends_as_zip(const QString &path)
{
    constexpr quint64 END_RECORD_BYTES = 22;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    detail::ZipEnd end;
    return detail::find_zip_end(file, quint64(file.size()), end) && end.at + END_RECORD_BYTES == quint64(file.size())
           && end.commentLength == 0 && end.bytesBefore == 0;
}

// Whether an XML part, given by its first and last bytes, ends with the end of the element it
// begins with.
bool xml_closes(const QByteArray &head, const QByteArray &tail)
{
    int at = 0;
    while (at < head.size()) {
        at = head.indexOf('<', at);
        if (at < 0 || at + 1 >= head.size())
            return false;
        const char next = head.at(at + 1);
        if (next != '?' && next != '!')
            break;
        at = head.indexOf('>', at);
        if (at < 0)
            return false;
    }
    int nameEnd = at + 1;
    while (nameEnd < head.size() && !QByteArray(" \t\r\n/>").contains(head.at(nameEnd)))
        ++nameEnd;
    const QByteArray name = head.mid(at + 1, nameEnd - at - 1);
    const QByteArray last = tail.trimmed();
    if (name.isEmpty())
        return false;
    if (last.endsWith("</" + name + '>'))
        return true;
    // A root element that closes itself is the whole part.
    const int rootEnd = head.indexOf('>', at);
    return rootEnd > 0 && head.at(rootEnd - 1) == '/' && head.mid(rootEnd + 1).trimmed().isEmpty()
           && last.endsWith("/>");
}

// Whether the saved file is a whole workbook: a zip archive that ends as one, every part of it
// read back with its checksum, every XML part ending with the end of its root element. The
// library does not check its writes to the temporary files it builds the parts in, so a full
// disk can cut a part (or the archive) short without an error being told.
bool whole_workbook(const QString &path)
{
    if (!ends_as_zip(path))
        return false;
    try {
        const detail::ZipArchive zip(path);
        QByteArray buffer(1 << 16, Qt::Uninitialized);
        for (const detail::ZipEntry &entry : zip.entries()) {
            // Read to its end, a part's sizes and CRC are checked.
            const std::unique_ptr<detail::EntryReader> part = zip.open(entry, QString::fromUtf8(entry.name));
            QByteArray head, tail;
            while (const int n = int(part->read(buffer.data(), size_t(buffer.size())))) {
                if (head.size() < 512)
                    head += buffer.left(std::min(n, 512));
                tail = (tail + buffer.left(n)).right(512);
            }
            if ((entry.name.endsWith(".xml") || entry.name.endsWith(".rels")) && !xml_closes(head, tail))
                return false;
        }
        return true;
    } catch (const AppError &) {
        return false;  // a part that cannot be read whole: the save failed
    }
}

SharedSeam<BeforeReplaceHook> &hook_seam()
{
    static SharedSeam<BeforeReplaceHook> seam;
    return seam;
}

} // namespace

void set_before_replace_hook(BeforeReplaceHook hook)
{
    hook_seam().set(std::move(hook));
}

void NewWorkbook::save_as(const QString &path) const
{
    if (path.trimmed().isEmpty())
        throw save_error(path, QStringLiteral("没有文件名"));
    if (m_sheets.empty())
        throw save_error(path, QStringLiteral("工作簿中没有工作表"));
    const QFileInfo target(path);
    const QDir folder = target.absoluteDir();
    if (!folder.exists())
        throw save_error(path, QStringLiteral("文件夹不存在"));
    if (target.exists() && target.isDir())
        throw save_error(path, QStringLiteral("同名的文件夹已存在"));

    // Reserve a temporary name beside the target, then let the writer create the file itself
    // (so that it gets the ordinary permissions of a new file).
    QString tmpPath;
    {
        QTemporaryFile reserve(folder.filePath(QStringLiteral(".~xlsx-XXXXXX.tmp")));
        reserve.setAutoRemove(false);
        if (!reserve.open())
            throw save_error(path, QStringLiteral("无法在文件夹中创建文件：%1").arg(reserve.errorString()));
        tmpPath = reserve.fileName();
    }
    QFile::remove(tmpPath);
    const QByteArray tmpName = QFile::encodeName(tmpPath);

    try {
        lxw_workbook_options options = {};
        // The model is written row by row in ascending order (column formats first, each row's
        // height before its cells), which is what the streaming mode needs: rows go to disk as
        // they are written and texts are stored inline, not looked up in a shared-string tree.
        // For a list of 100,000 rows the save takes about a quarter less time, and only one row
        // of cells is held by the writer at a time.
        options.constant_memory = LXW_TRUE;
        LxwBook book;
        book.book = workbook_new_opt(tmpName.constData(), &options);
        if (!book.book)
            throw save_error(path, lxw_reason(LXW_ERROR_MEMORY_MALLOC_FAILED));
        for (const auto &sheet : m_sheets)
            SheetWriter(book.book, *sheet, path).write();
        const lxw_error err = book.close();
        if (err != LXW_NO_ERROR)
            throw save_error(path, lxw_reason(err));
        if (!whole_workbook(tmpPath))
            throw save_error(path, QStringLiteral("文件未能完整写入，磁盘可能已满"));
        if (const BeforeReplaceHook h = hook_seam().get())
            h(tmpPath);
        if (std::rename(tmpName.constData(), QFile::encodeName(target.absoluteFilePath()).constData()) != 0)
            throw save_error(path, QStringLiteral("无法替换原文件，文件可能正被其他程序使用"));
    } catch (...) {
        QFile::remove(tmpPath);
        throw;
    }
}

} // namespace wb
