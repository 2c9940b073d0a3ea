#pragma once
// The two workbooks the system writes, built on the workbook layer: the blank standard list
// template (sheet 清单模板) and the list export (sheet 导出数据). The builders only fill the
// model; the workers save it.

#include "core/brannic_export.h"
#include "platform/workbook/new_workbook.h"
#include "salelist/columns.h"

#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

namespace excel {

// Name of the empty sheet that every new workbook of the spreadsheet program starts with; it
// stays behind the sheet the writer adds.
inline const QString DEFAULT_SHEET = QStringLiteral("Sheet1");

inline const QString TEMPLATE_SHEET = QStringLiteral("清单模板");
inline const QString EXPORT_SHEET = QStringLiteral("导出数据");

// The five titles of row 1 of the template, which the standard-layout reader looks for.
BRANNIC_EXPORT const QStringList &template_titles();
// The notes of G3 to G6 of the template.
BRANNIC_EXPORT const QStringList &template_notes();

// Adds 清单模板 and the default sheet to an empty workbook and fills 清单模板: titles A1:E1
// centred, red on palette colour 43; notes G3:G6 red; A1:E25 ruled; row 1 30 points, rows
// 2-25 21 points; widths A 38, B 15, C 10, D 10, J 11, G 85. `progress` is called with 30, 50
// and 75 as the work passes those points.
BRANNIC_EXPORT void build_template(wb::NewWorkbook &book, const std::function<void(int)> &progress);

// What the list export writes: the chosen file name as the dialog returned it, the texts of
// the list table's 12 columns for every row (an absent cell as the empty text), and the
// layout of the rows.
struct ExportCopy
{
    QString file_name;
    QVector<QStringList> rows;
    salelist::Layout layout = salelist::Layout::Unknown;
};

// The 12 titles of row 1 of the export (the second is "税收或应税劳务名称").
BRANNIC_EXPORT const QStringList &export_titles();

// The cell of an exported text: the table's quantity, price, amount, rate and tax columns
// (5 to 11) hold numbers, which go in as numbers when the text is a plain decimal number;
// every other text goes in as text, so a 19-digit tax code keeps every digit and a text that
// starts with "=" is never a formula. An empty text leaves the cell empty.
BRANNIC_EXPORT void put_export_cell(wb::NewWorksheet &sht, int row, int col, int tableColumn, const QString &text);

// What the export builder reports while it writes the rows.
struct ExportProgress
{
    std::function<void(int)> maximum;   // once, with the number of rows, before the first
    std::function<void(int)> value;     // m before row m is written, m + 1 after it
    std::function<bool()> cancelled;    // asked before every row; true ends the build
};

// Adds 导出数据 and the default sheet to an empty workbook and fills 导出数据 with the titles,
// the rows, number formats, widths, borders, heights and alignment; for the standard layout column
// A is deleted afterwards. Returns false when `progress.cancelled` ended it early.
BRANNIC_EXPORT bool build_export(wb::NewWorkbook &book, const ExportCopy &copy, const ExportProgress &progress);

} // namespace excel
