// The template and list-export sheets built on the workbook model.
#include "export/excel/sheets.h"

#include "core/numbers.h"
#include "salelist/pricing.h"

#include <cmath>

namespace excel {

using wb::HAlign;
using wb::Range;

namespace {
// Palette indexes of the workbook layer, used for the red font and the title fill.
constexpr int RED = 3;
constexpr int TITLE_FILL = 43;
} // namespace

const QStringList &template_titles()
{
    static const QStringList titles{QStringLiteral("货物或劳务名称"), QStringLiteral("规格型号"),
                                    QStringLiteral("单位"), QStringLiteral("数量"), QStringLiteral("单价")};
    return titles;
}

const QStringList &template_notes()
{
    static const QStringList notes{
        QStringLiteral("说明（正式清单文件可以把此说明删除后再用）："),
        QStringLiteral("1、货物或劳务名称、单位、数量、单价必须填，规格型号未填可以在清单加载后在软件界面填。"),
        QStringLiteral("2、金额可以没有，填了也是用不上的。金额是通过数量乘单价得到。"),
        QStringLiteral("3、各列名称必须与模板上的名称完全一样，各列的顺序可以不必一样。"),
    };
    return notes;
}

void build_template(wb::NewWorkbook &book, const std::function<void(int)> &progress)
{
    // Sheet rows and columns are 1-based here; the titles go in A1:E1.
    wb::NewWorksheet &sht = book.add_worksheet(TEMPLATE_SHEET);
    book.add_worksheet(DEFAULT_SHEET);

    const QStringList &titles = template_titles();
    for (int c = 0; c < titles.size(); ++c)
        sht.set_text(1, c + 1, titles[c]);
    const QStringList &notes = template_notes();
    // Notes go down column G from row 3. The red range below covers rows 3 to 6, exactly the four
    // notes, so a fifth note would stay black.
    for (int i = 0; i < notes.size(); ++i)
        sht.set_text(3 + i, 7, notes[i]);
    sht.set_font_color(Range(3, 7, 6, 7), RED);
    // The writer reports 15 before this builder and 100 after its save, so these three calls fill
    // the steps between.
    progress(30);

    sht.set_row_height(1, 30);
    for (auto [col, width] : {std::pair{1, 38.0}, {2, 15.0}, {3, 10.0}, {4, 10.0}, {10, 11.0}, {7, 85.0}})
        sht.set_column_width(col, width);
    progress(50);

    // Rows 1 to 25 of columns A to E are ruled, and rows 2 to 25 are set to 21 points, giving 24
    // blank entry rows under the titles.
    sht.set_borders(Range(1, 1, 25, 5));
    sht.set_row_height(Range(2, 1, 25, 5), 21);
    progress(75);

    const Range titleRow(1, 1, 1, 5);
    sht.set_alignment(titleRow, HAlign::Center);
    sht.set_fill(titleRow, TITLE_FILL);
    sht.set_font_color(titleRow, RED);
}

const QStringList &export_titles()
{
    static const QStringList titles{
        QStringLiteral("商品全名"),   QStringLiteral("税收或应税劳务名称"), QStringLiteral("税收分类编码"),
        QStringLiteral("规格型号"),   QStringLiteral("单位"),               QStringLiteral("数量"),
        QStringLiteral("含税单价"),   QStringLiteral("含税金额"),           QStringLiteral("税率"),
        QStringLiteral("不含税单价"), QStringLiteral("不含税金额"),         QStringLiteral("税额"),
    };
    return titles;
}

void put_export_cell(wb::NewWorksheet &sht, int row, int col, int tableColumn, const QString &text)
{
    if (text.isEmpty())
        return;
    // Table columns C_SL to C_SE take numbers: "12.5" there becomes the number 12.5. A text that
    // does not parse, or that parses to infinity or NaN, falls through and goes in as text.
    if (tableColumn >= salelist::C_SL && tableColumn <= salelist::C_SE) {
        if (const std::optional<double> value = num::parse_number(text); value && std::isfinite(*value)) {
            sht.set_number(row, col, *value);
            return;
        }
    }
    sht.set_text(row, col, text);
}

bool build_export(wb::NewWorkbook &book, const ExportCopy &copy, const ExportProgress &progress)
{
    const int columns = salelist::COLUMNS;
    const int n = copy.rows.size();
    wb::NewWorksheet &sht = book.add_worksheet(EXPORT_SHEET);
    book.add_worksheet(DEFAULT_SHEET);

    const QStringList &titles = export_titles();
    // Titles are indexed by table column, so export_titles must hold at least salelist::COLUMNS
    // entries.
    for (int c = 0; c < columns; ++c)
        sht.set_text(1, c + 1, titles[c]);
    const Range titleRow(1, 1, 1, columns);
    sht.set_row_height(1, 30);
    sht.set_fill(titleRow, TITLE_FILL);

    progress.maximum(n);
    for (int m = 0; m < n; ++m) {
        // Cancellation is checked before each row; a false return tells the worker not to save.
        if (progress.cancelled())
            return false;
        progress.value(m);
        const QStringList &texts = copy.rows.at(m);
        // Data starts at sheet row 2, under the titles. Sheet column c + 1 holds table column c,
        // and a row with fewer texts leaves its last cells empty.
        for (int c = 0; c < columns && c < texts.size(); ++c)
            put_export_cell(sht, m + 2, c + 1, c, texts.at(c));
        progress.value(m + 1);
    }

    // With n rows the data fills rows 2 to n + 1, so 3 rows give 2 to 4. With no rows lastRow is 1
    // and the data-row ranges would be inverted, so the formats and heights are skipped and only
    // the title row is ruled.
    const int lastRow = n + 1;
    if (n > 0) {
        sht.set_number_format(Range(2, salelist::C_BM + 1, lastRow, salelist::C_BM + 1), QStringLiteral("000000"));
        sht.set_number_format(Range(2, salelist::C_BHSJE + 1, lastRow, salelist::C_BHSJE + 1), QStringLiteral("0.00_ "));
    }
    for (auto [col, width] : {std::pair{1, 43.0}, {2, 23.0}, {3, 23.0}, {4, 17.0}, {10, 13.0}, {11, 13.0}})
        sht.set_column_width(col, width);
    sht.set_borders(Range(1, 1, lastRow, columns));
    if (n > 0)
        sht.set_row_height(Range(2, 1, lastRow, columns), 19);
    sht.set_alignment(titleRow, HAlign::Center);
    sht.set_column_alignment(salelist::C_BM + 1, HAlign::Center);
    sht.set_column_alignment(salelist::C_DW + 1, HAlign::Center);

    // The standard template has no full-name column: its rows hold "-" there.
    if (copy.layout == salelist::Layout::bz)
        sht.delete_column(1);
    return true;
}

} // namespace excel
