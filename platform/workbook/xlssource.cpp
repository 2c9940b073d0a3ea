// Reading legacy xls workbooks through libfreexl. Whole numbers come back as doubles, the way
// Excel gives every number. libfreexl gives a boolean as the number 1 or 0 and has no cached
// formula results or error values; such cells read as it gives them.

#include "platform/workbook/source.h"

#include <QFile>
#include <freexl.h>

namespace wb::detail {
namespace {

// Upper bound on rows times columns of one worksheet, checked against its dimension record before
// any cell is read; a 70,000 by 300 sheet (21,000,000 cells) is refused as too large.
constexpr uint64_t kMaxCells = 20'000'000;

class XlsSource : public BookSource
{
public:
    // Opens the workbook and reads every worksheet name at once, so a damaged or
    // password-protected file fails here rather than on a later load_sheet call.
    explicit XlsSource(const QString &path) : m_path(path)
    {
        const int rc = freexl_open(QFile::encodeName(path).constData(), &m_handle);
        if (rc != FREEXL_OK) {
            // A failed open may still have left a handle set, so it is closed and cleared before
            // throwing.
            if (m_handle)
                freexl_close(m_handle);
            m_handle = nullptr;
            throw error_corrupt(m_path, QStringLiteral("xls 文件结构无法识别，错误码 %1").arg(rc));
        }
        unsigned int info = 0;
        if (freexl_get_info(m_handle, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info == FREEXL_BIFF_OBFUSCATED)
            fail(QStringLiteral("工作簿有密码保护"));
        unsigned int count = 0;
        if (freexl_get_info(m_handle, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK)
            fail(QStringLiteral("无法读取工作表目录"));
        for (unsigned short i = 0; i < count; ++i) {
            const char *name = nullptr;
            if (freexl_get_worksheet_name(m_handle, i, &name) != FREEXL_OK)
                fail(QStringLiteral("无法读取工作表目录"));
            // A null name is stored as an empty string, so each name keeps the index of its
            // worksheet.
            m_names << QString::fromUtf8(name ? name : "");
        }
    }

    ~XlsSource() override
    {
        if (m_handle)
            freexl_close(m_handle);
    }

    QStringList worksheet_names() const override { return m_names; }

    // Selects the worksheet, then reads every cell inside its dimension record; any unreadable
    // cell makes the whole sheet corrupt rather than skipping that cell.
    std::unique_ptr<SheetData> load_sheet(int index) override
    {
        auto data = std::make_unique<SheetData>();
        if (freexl_select_active_worksheet(m_handle, static_cast<unsigned short>(index)) != FREEXL_OK)
            fail(QStringLiteral("无法读取工作表“%1”").arg(m_names.value(index)));
        unsigned int rows = 0;
        unsigned short cols = 0;
        if (freexl_worksheet_dimensions(m_handle, &rows, &cols) != FREEXL_OK)
            fail(QStringLiteral("无法读取工作表“%1”").arg(m_names.value(index)));
        // The product is taken in 64 bits, so a large row count times columns cannot wrap below
        // the limit.
        if (uint64_t(rows) * cols > kMaxCells)
            throw error_too_large(m_path, m_names.value(index));
        bool any = false;
        for (unsigned int r = 0; r < rows; ++r) {
            for (unsigned short c = 0; c < cols; ++c) {
                FreeXL_CellValue v;
                if (freexl_get_cell_value(m_handle, r, c, &v) != FREEXL_OK)
                    fail(QStringLiteral("第 %1 行第 %2 列的单元格无法读取").arg(r + 1).arg(c + 1));
                // libfreexl counts from 0 and SheetData from 1, so cell (0,0) is stored at row 1,
                // column 1.
                const uint32_t row = r + 1, col = c + 1u;
                switch (v.type) {
                case FREEXL_CELL_INT:
                    data->add_number(row, col, double(v.value.int_value));
                    break;
                case FREEXL_CELL_DOUBLE:
                    data->add_number(row, col, v.value.double_value);
                    break;
                case FREEXL_CELL_TEXT:
                case FREEXL_CELL_SST_TEXT:
                    data->add_text(row, col, QString::fromUtf8(v.value.text_value));
                    break;
                case FREEXL_CELL_DATE:
                    // A date alone gets a midnight time, so every DateText cell carries a date and
                    // a time.
                    data->add_text(row, col, QString::fromUtf8(v.value.text_value) + QStringLiteral(" 00:00:00"),
                                   CellRecord::DateText);
                    break;
                case FREEXL_CELL_DATETIME:
                    data->add_text(row, col, QString::fromUtf8(v.value.text_value), CellRecord::DateText);
                    break;
                case FREEXL_CELL_TIME:
                    // A time alone is placed on the fixed day 1899-12-30, giving it the same
                    // date-and-time shape.
                    data->add_text(row, col, QStringLiteral("1899-12-30 ") + QString::fromUtf8(v.value.text_value),
                                   CellRecord::DateText);
                    break;
                default:
                    // Blank and other cells skip setting `any`.
                    continue;
                }
                any = true;
            }
        }
        // The sheet's dimension record bounds the used range; blank cells with a style count.
        if (rows > 0 && cols > 0) {
            // When the dimension holds only blank cells, touching 1,1 and rows,cols still gives
            // the extent; a 3 by 2 blank sheet spans A1 to B3.
            if (!any)
                data->touch(1, 1);
            data->touch(rows, cols);
        }
        data->finish();
        return data;
    }

private:
    [[noreturn]] void fail(const QString &detail) const { throw error_corrupt(m_path, detail); }

    QString m_path;
    const void *m_handle = nullptr;
    QStringList m_names;
};

} // namespace

std::unique_ptr<BookSource> open_xls(const QString &path)
{
    // Construction does the opening, so open and directory errors are thrown from this call.
    return std::make_unique<XlsSource>(path);
}

} // namespace wb::detail
