#pragma once
// Coding a sales list kept in a workbook: the worksheet 导出数据 is read, every row gets the
// catalogue name found in its full goods name with that name's tax code and acronym, and a
// specification cut from the full goods name where the row has none; the worksheet gains the
// title columns 简码, 规格, 名称 and 编码 where they are missing. Everything is worked out here,
// before the list table or the workbook changes (coding/gui/workbook_coding_run.h applies it).

#include "catalogue/codes/lookup_lists.h"
#include "core/brannic_export.h"
#include "platform/workbook/workbook.h"
#include "platform/workbook/xlsx_patch.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace coding {

// The worksheet that list workbooks keep their rows in (the coding reads and extends it).
inline const QString LIST_SHEET = QStringLiteral("导出数据");

// Sheet columns (1-based) of the titles in row 1; 0 where a title was not found.
struct BRANNIC_EXPORT CodingColumns
{
    int guige = 0;     // 规格
    int name = 0;      // 名称
    int code = 0;      // 编码
    int allname = 0;   // 商品全名
    int jianma = 0;    // 简码
    int danwei = 0;    // 单位
    int shuliang = 0;  // 数量
    int danjia = 0;    // 单价
    int jine = 0;      // 金额
};

// Scans row 1 from column 1 to `ncols`: a cell whose value is a text equal in every character
// to a title gives that title its column; a title in several columns ends with the rightmost.
BRANNIC_EXPORT CodingColumns scan_coding_titles(const wb::Worksheet &sheet, int ncols);

// The specification cut from a full goods name: the walk through the name stops at the first
// Chinese character (U+4E00..U+9FFF) that follows a character outside that range, and the cut
// is the text before that position ("M6x20螺丝" -> "M6x20", "螺母M6螺丝" -> "螺母M6"). None when
// the walk finds no such character.
BRANNIC_EXPORT std::optional<QString> spec_cut(const QString &fullName);

// Index of the first catalogue name (in list order) that occurs anywhere in the full goods
// name, its very start included; -1 when none. An empty catalogue name matches nothing.
BRANNIC_EXPORT int match_catalogue(const QString &fullName, const QStringList &names);

// A tax code read as a whole number and written as its decimal digits: white space around it
// is dropped, an optional sign kept for a negative number, leading zeros dropped ("0123" ->
// "123"). The digits are handled as text, so a code of any length stays exact. None when the
// text is no whole number.
BRANNIC_EXPORT std::optional<QString> code_digits(const QString &code);

// What one sheet row puts into the list table.
struct BRANNIC_EXPORT CodedRow
{
    QString allname;              // column 0: text of the full goods name
    std::optional<QString> spec;  // column 3, when the row's specification cell is empty and a cut was found
    bool matched = false;         // columns 1, 2 and 11 are written only for a match
    QString name;                 // column 1: the catalogue name
    QString code;                 // column 2: its code as digits
    QString acronym;              // column 11: its acronym in upper case
    QString danwei;               // column 4
    QString shuliang;             // column 5
    QString danjia;               // column 6
    QString jine;                 // column 9 (the amount)
};

struct BRANNIC_EXPORT WorkbookCoding
{
    int nrows = 0;                         // last row of the worksheet's used range
    QString missingTitle;                  // a required title not in row 1 (商品全名 first); empty when all are there
    std::vector<wb::CellText> titles;      // the title cells to append, in the order 简码, 规格, 名称, 编码
    std::vector<CodedRow> rows;            // sheet rows 2 to nrows, in order
};

// Works out the whole coding of the worksheet against the catalogue. When 商品全名, 单位, 数量,
// 单价 or 金额 is missing from row 1, only `missingTitle` is set. Cell texts follow wb::cell_text
// ("None" for an empty cell, "5.0" for the number 5). Throws AppError naming the entry when the
// code of a matched catalogue entry is no whole number.
BRANNIC_EXPORT WorkbookCoding plan_workbook_coding(const wb::Worksheet &sheet, const CatalogueCopy &catalogue);

} // namespace coding
