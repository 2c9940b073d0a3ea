// Reading xlsx workbooks. The zip archive's directory is read by ZipArchive (zip_archive.h),
// which reads every zip64 form, and each part's data by EntryReader. The small parts (relationships, workbook, styles) are read with
// QXmlStreamReader, the worksheet and the shared strings with XmlScanner. Parts are read with
// size limits, document type declarations are refused, and nothing that a part points to
// outside the archive is followed. The two large parts are inflated on a thread of their own
// while they are scanned (ReadAhead), and the shared strings are read on another thread beside
// the first worksheet; what the caller sees is what a read of one part after the other gives.
// The parts' own readers: zip_archive.h and zip_entry.h, read_ahead.h, xlsx_shared_strings.h,
// xlsx_sheet.h (the cells), xlsx_styles.h; keeper.h counts what a read keeps.

#include "platform/workbook/keeper.h"
#include "platform/workbook/read_ahead.h"
#include "platform/workbook/source.h"
#include "platform/workbook/xlsx_shared_strings.h"
#include "platform/workbook/xlsx_sheet.h"
#include "platform/workbook/xlsx_styles.h"
#include "platform/workbook/xlsx_xml.h"
#include "platform/workbook/zip_archive.h"

#include <QFileInfo>
#include <QHash>
#include <QFile>
#include <QXmlStreamReader>

#include <atomic>
#include <exception>
#include <thread>
#include <vector>

namespace wb::detail {
namespace {

constexpr qint64 MAX_PART_BYTES = 256ll * 1024 * 1024;  // one XML part, uncompressed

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
    QHash<QString, Relationship> read_rels(const QString &part);
    void read_workbook(const QString &part);
    // The workbook part's date system and its worksheets (name, part), in their order.
    void read_sheet_list(const QByteArray &bytes, const QHash<QString, Relationship> &rels, const QString &part);
    // The shared strings (on a thread of their own when there is one part of them) and styles.
    void read_related_parts(const QHash<QString, Relationship> &rels);
    // Starts reading the shared strings on a thread of their own, so that the first worksheet
    // is read beside them; the archive's directory is read here.
    void start_shared_strings(const QString &part);
    void read_styles(const QString &part);
    // `sharedCount`: the shared strings a cell may refer to; SHARED_UNKNOWN while they are
    // still read (check_shared_indexes then checks the cells' references).
    void read_sheet(const QString &part, SheetData &data, Keeper &keeper, uint32_t sharedCount);
    void check_shared_indexes(const SheetData &data, const QString &part) const;

    QString m_path;
    ZipArchive m_zip;
    QHash<QString, const ZipEntry *> m_entries;  // lower-case part name -> its entry in m_zip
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

XlsxSource::XlsxSource(const QString &path) : m_path(path), m_zip(path)
{
    for (const ZipEntry &entry : m_zip.entries())
        m_entries.insert(QString::fromUtf8(entry.name).toLower(), &entry);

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
        read_shared_strings(std::move(entry), m_path, part, *m_shared, m_keeper);  // too few to be worth a thread
        return;
    }
    if (!entry)
        return;
    m_sharedBytes = entry->size();
    m_sharedRead.thread = std::thread([this, part, entry = std::move(entry)]() mutable {
        try {
            read_shared_strings(std::move(entry), m_path, part, *m_shared, m_keeper, &m_sharedRead.stop);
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
    const ZipEntry &entry = *found.value();
    if (entry.flag & 1)
        throw error_corrupt(m_path, QStringLiteral("%1 已加密").arg(part));
    if (!entry.sound)
        throw error_corrupt(m_path, QStringLiteral("压缩包目录已损坏"));
    if (entry.sizes.data > quint64(MAX_PART_BYTES))
        throw error_too_large(m_path, part);
    return m_zip.open(entry, part);
}

QByteArray XlsxSource::read_part(const QString &part, bool required)
{
    const std::unique_ptr<EntryReader> entry = open_part(part, required);
    return entry ? entry->read_all() : QByteArray();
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
    while (next_xml_token(xml, m_path, part)) {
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
    check_xml(xml, m_path, part);
    return rels;
}

void XlsxSource::read_workbook(const QString &part)
{
    const QByteArray bytes = read_part(part, true);
    const QString relsPart = folder_of(part) + QStringLiteral("_rels/") + part.mid(folder_of(part).size()) + QStringLiteral(".rels");
    const QHash<QString, Relationship> rels = read_rels(relsPart);
    read_sheet_list(bytes, rels, part);
    read_related_parts(rels);
}

namespace {

// The relationship id of a <sheet> element; strict files use another namespace for it.
QString sheet_relationship(const QXmlStreamAttributes &a)
{
    QString id = a.value(QLatin1String(REL_NS), QLatin1String("id")).toString();
    if (id.isEmpty()) {
        for (const auto &attr : a)
            if (attr.name() == QLatin1String("id") && !attr.namespaceUri().isEmpty())
                id = attr.value().toString();
    }
    return id;
}

} // namespace

void XlsxSource::read_sheet_list(const QByteArray &bytes, const QHash<QString, Relationship> &rels, const QString &part)
{
    QXmlStreamReader xml(bytes);
    while (next_xml_token(xml, m_path, part)) {
        if (!xml.isStartElement())
            continue;
        const auto a = xml.attributes();
        if (xml.name() == QLatin1String("workbookPr")) {
            const auto v = a.value(QLatin1String("date1904"));
            m_date1904 = v == QLatin1String("1") || v == QLatin1String("true");
        } else if (xml.name() == QLatin1String("sheet")) {
            const auto rel = rels.constFind(sheet_relationship(a));
            // Only worksheets count; chart sheets, dialog and macro sheets do not.
            if (rel != rels.constEnd() && !rel->external && type_is(rel->type, "worksheet"))
                m_sheets.push_back({a.value(QLatin1String("name")).toString(), rel->target});
        }
    }
    check_xml(xml, m_path, part);
}

void XlsxSource::read_related_parts(const QHash<QString, Relationship> &rels)
{
    int sharedParts = 0;
    for (const Relationship &rel : rels)
        sharedParts += !rel.external && type_is(rel.type, "sharedStrings") ? 1 : 0;
    for (const Relationship &rel : rels) {
        if (rel.external)
            continue;
        if (type_is(rel.type, "sharedStrings") && sharedParts == 1)
            start_shared_strings(rel.target);
        else if (type_is(rel.type, "sharedStrings"))
            read_shared_strings(open_part(rel.target, false), m_path, rel.target, *m_shared, m_keeper);
        else if (type_is(rel.type, "styles"))
            read_styles(rel.target);
    }
}

void XlsxSource::read_styles(const QString &part)
{
    const std::vector<bool> styles = read_date_styles(read_part(part, false), m_path, part);
    m_dateStyle.insert(m_dateStyle.end(), styles.begin(), styles.end());
}

void XlsxSource::read_sheet(const QString &part, SheetData &data, Keeper &keeper, uint32_t sharedCount)
{
    const auto entry = std::make_unique<ReadAhead>(open_part(part, true));
    try {
        read_sheet_cells([&](char *buffer, size_t capacity) { return entry->read(buffer, capacity); }, entry->most_size(),
                         m_path, part, data, m_dateStyle, sharedCount, keeper);
    } catch (const XmlScanError &e) {
        scan_failed(e, m_path, part);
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
