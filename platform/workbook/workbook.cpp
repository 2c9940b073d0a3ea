#include "platform/workbook/workbook.h"

#include "platform/workbook/source.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace wb {

using detail::BookSource;
using detail::SheetData;

namespace detail {

static QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

AppError error_missing(const QString &path)
{
    return AppError(QStringLiteral("文件不存在：%1").arg(shown(path)));
}

AppError error_unreadable(const QString &path, const QString &reason)
{
    return AppError(QStringLiteral("无法读取文件：%1（%2）").arg(shown(path), reason));
}

AppError error_not_workbook(const QString &path)
{
    return AppError(QStringLiteral("文件不是Excel工作簿：%1").arg(shown(path)));
}

AppError error_corrupt(const QString &path, const QString &detail)
{
    return AppError(QStringLiteral("Excel工作簿已损坏，无法读取：%1（%2）").arg(shown(path), detail));
}

AppError error_too_large(const QString &path, const QString &part)
{
    return AppError(QStringLiteral("Excel工作簿过大或已损坏，拒绝读取：%1（%2 超出大小限制）").arg(shown(path), part));
}

} // namespace detail

// ---- Worksheet

Worksheet::Worksheet(QString name, std::unique_ptr<SheetData> data)
    : m_name(std::move(name)), m_data(std::move(data))
{
}

Worksheet::~Worksheet() = default;

UsedRange Worksheet::used_range() const
{
    if (!m_data->has_records())
        return UsedRange(1, 1, 1, 1);
    return UsedRange(int(m_data->min_row()), int(m_data->min_col()), int(m_data->max_row()), int(m_data->max_col()));
}

int Worksheet::last_value_row() const
{
    return int(m_data->last_value_row());
}

int Worksheet::value_rows(int first, int last) const
{
    if (last < first || last < 1)
        return 0;
    return int(m_data->value_rows(uint32_t(std::max(first, 1)), uint32_t(last)));
}

int Worksheet::last_value_column(int row) const
{
    return row < 1 ? 0 : int(m_data->last_value_column(uint32_t(row)));
}

CellValue Worksheet::cells(int row, int col) const
{
    if (row < 1 || col < 1)
        return {};
    return m_data->value(uint32_t(row), uint32_t(col));
}

QString Worksheet::cell_text(int row, int col) const
{
    if (row < 1 || col < 1)
        return wb::cell_text(CellValue());
    return m_data->text(uint32_t(row), uint32_t(col));
}

// ---- Workbook

Workbook::Workbook(QString path, std::unique_ptr<BookSource> source)
    : m_path(std::move(path)), m_source(std::move(source))
{
    m_names = m_source->worksheet_names();
    m_sheets.resize(size_t(m_names.size()));
}

Workbook::~Workbook() = default;

int Workbook::worksheets_count() const
{
    return m_names.size();
}

QStringList Workbook::worksheet_names() const
{
    return m_names;
}

const Worksheet &Workbook::worksheets(int index)
{
    if (!m_source)
        throw AppError(QStringLiteral("Excel工作簿已关闭：%1").arg(QDir::toNativeSeparators(m_path)));
    if (index < 1 || index > m_names.size()) {
        m_source->settle();  // a workbook that cannot be read is refused as such first
        if (m_names.isEmpty())
            throw AppError(QStringLiteral("Excel工作簿中没有工作表：%1").arg(QDir::toNativeSeparators(m_path)));
        throw AppError(QStringLiteral("Excel工作簿中没有第 %1 个工作表：%2").arg(index).arg(QDir::toNativeSeparators(m_path)));
    }
    auto &slot = m_sheets[size_t(index - 1)];
    if (!slot)
        slot = std::make_unique<Worksheet>(m_names.at(index - 1), m_source->load_sheet(index - 1));
    return *slot;
}

int Workbook::worksheet_index(const QString &name) const
{
    int i = m_names.indexOf(name);
    for (int k = 0; i < 0 && k < m_names.size(); ++k)
        if (m_names[k].compare(name, Qt::CaseInsensitive) == 0)
            i = k;
    return i + 1;
}

const Worksheet &Workbook::worksheets(const QString &name)
{
    const int index = worksheet_index(name);
    if (index == 0 && m_source)
        m_source->settle();  // a workbook that cannot be read is refused as such first
    if (index == 0)
        throw AppError(QStringLiteral("Excel工作簿中没有名为“%1”的工作表：%2").arg(name, QDir::toNativeSeparators(m_path)));
    return worksheets(index);
}

void Workbook::close()
{
    m_sheets.clear();
    m_source.reset();
}

// ---- Opening by content

namespace detail {

FileKind workbook_kind(const QString &path)
{
    QFileInfo info(path);
    if (path.trimmed().isEmpty() || !info.exists())
        throw error_missing(path);
    if (!info.isFile())
        throw error_not_workbook(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw error_unreadable(path, file.errorString());
    const QByteArray head = file.read(8);
    file.close();

    static const char ZIP[] = "PK\x03\x04";
    static const unsigned char OLE2[] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    if (head.startsWith(QByteArray(ZIP, 4)))
        return FileKind::Xlsx;
    if (head.size() == 8 && memcmp(head.constData(), OLE2, 8) == 0)
        return FileKind::Xls;
    throw error_not_workbook(path);
}

} // namespace detail

std::unique_ptr<Workbook> open_workbook(const QString &path)
{
    std::unique_ptr<BookSource> source = detail::workbook_kind(path) == detail::FileKind::Xlsx
                                             ? detail::open_xlsx(path)
                                             : detail::open_xls(path);
    return std::make_unique<Workbook>(path, std::move(source));
}

// ---- Application

Application::Application() = default;

Application::~Application()
{
    quit();
}

Workbook &Application::open(const QString &path)
{
    m_books.push_back(open_workbook(path));
    return *m_books.back();
}

void Application::quit()
{
    for (auto &book : m_books)
        book->close();
    m_books.clear();
}

} // namespace wb
