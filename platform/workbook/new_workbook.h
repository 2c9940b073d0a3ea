#pragma once
// Writing a new workbook, in place of creating one through the spreadsheet program:
//
//     wb::NewWorkbook book;                                   // Workbooks.Add
//     wb::NewWorksheet &sht = book.add_worksheet("导出数据");  // Worksheets.Add, Name
//     sht.set_text(1, 1, "商品全名");                          // Cells(1, 1).Value = text
//     sht.set_row_height(1, 30);                              // Rows(1).RowHeight
//     sht.set_fill(wb::Range::parse("A1:L1"), 43);            // Interior.ColorIndex
//     sht.set_borders(wb::Range(1, 1, n + 1, 12));            // Borders(7..12).LineStyle = 1
//     sht.set_column_alignment(3, wb::HAlign::Center);       // Columns(3).HorizontalAlignment
//     sht.delete_column(1);                                   // Columns(1).Delete
//     book.save_as(path);                                     // SaveAs (xlsx)
//
// The sheets are an in-memory model: every operation takes effect in the order it is made,
// exactly as the spreadsheet program would apply it, and save_as() writes the result through
// libxlsxwriter. Texts are written as texts (a 19-digit tax code never passes through a double).
// A cell that only carries a style is written as a blank with that style. Colours are palette
// indexes of the spreadsheet program's default palette (3 = FF0000, 43 = 99CC00).
//
// save_as() writes a temporary file in the target folder and renames it over the target only
// when the whole save has succeeded; on a failure it removes the temporary file, leaves the
// target as it was and throws AppError with a text for the user that names the file.
// One NewWorkbook per thread; nothing here is shared.

#include "core/brannic_export.h"

#include <QString>
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace wb {

// A block of cells, 1-based and inclusive, like Range("A1:E25").
struct BRANNIC_EXPORT Range
{
    int first_row = 1, first_col = 1, last_row = 1, last_col = 1;

    Range() = default;
    Range(int firstRow, int firstCol, int lastRow, int lastCol)
        : first_row(firstRow), first_col(firstCol), last_row(lastRow), last_col(lastCol) {}
    // "A1:E25" or "G3"; throws AppError on a malformed reference.
    static Range parse(const QString &a1);
};

// Column letters of a 1-based column number: 1 -> "A", 28 -> "AB".
BRANNIC_EXPORT QString column_letters(int col);

// HorizontalAlignment values, with the spreadsheet program's constants.
enum class HAlign { General = 1, Left = -4131, Center = -4108, Right = -4152 };

// Borders(index): the edges and inside lines of a range.
enum BorderLine : unsigned {
    EdgeLeft = 1u << 0,          // xlEdgeLeft (7)
    EdgeTop = 1u << 1,           // xlEdgeTop (8)
    EdgeBottom = 1u << 2,        // xlEdgeBottom (9)
    EdgeRight = 1u << 3,         // xlEdgeRight (10)
    InsideVertical = 1u << 4,    // xlInsideVertical (11)
    InsideHorizontal = 1u << 5,  // xlInsideHorizontal (12)
    AllLines = 0x3Fu
};

// RGB (0xRRGGBB) of a colour index of the default palette (1 to 56); -1 when out of range.
BRANNIC_EXPORT long palette_rgb(int colorIndex);

class BRANNIC_EXPORT NewWorksheet
{
public:
    explicit NewWorksheet(QString name);
    ~NewWorksheet();
    NewWorksheet(const NewWorksheet &) = delete;
    NewWorksheet &operator=(const NewWorksheet &) = delete;

    QString name() const { return m_name; }

    // Cells(row, col).Value = ...
    void set_text(int row, int col, const QString &text);
    void set_number(int row, int col, double value);

    void set_column_width(int col, double width);            // Columns(col).ColumnWidth
    void set_row_height(int row, double height);             // Rows(row).RowHeight
    void set_row_height(const Range &range, double height);  // Range(...).RowHeight
    // Borders(line).LineStyle = xlContinuous for each line in `lines` (thin, automatic colour).
    void set_borders(const Range &range, unsigned lines = AllLines);
    void set_fill(const Range &range, int colorIndex);        // Interior.ColorIndex
    void set_font_color(const Range &range, int colorIndex);  // Font.ColorIndex
    void set_alignment(const Range &range, HAlign align);     // HorizontalAlignment
    void set_column_alignment(int col, HAlign align);         // Columns(col).HorizontalAlignment
    void set_number_format(const Range &range, const QString &format);  // NumberFormat(Local)
    // Columns(col).Delete: the columns to its right move one place left with their values,
    // widths and formats.
    void delete_column(int col);

    // What the model holds (for the writer and for tests).
    struct Style
    {
        int font_color = 0;  // palette index, 0 = automatic
        int fill = 0;        // palette index, 0 = none
        HAlign align = HAlign::General;
        unsigned borders = 0;  // EdgeLeft | EdgeTop | EdgeBottom | EdgeRight of this cell
        int number_format = 0; // index into number_formats(), 0 = General
        bool operator==(const Style &o) const;
    };
    struct Cell
    {
        enum Kind : uint8_t { None, Text, Number } kind = None;
        bool styled = false;
        double number = 0;
        QString text;
        uint16_t style = 0;  // index into styles()
    };
    struct Column
    {
        double width = -1;   // -1: the default width
        bool styled = false;
        uint16_t style = 0;
    };
    int row_count() const { return int(m_rows.size()); }
    int last_row() const { return int(std::max(m_rows.size(), m_heights.size())); }  // cells or heights
    const std::vector<Cell> &row_cells(int row) const;  // 1-based row
    double row_height(int row) const;                   // -1: the default height
    int column_count() const { return int(m_columns.size()); }
    const Column &column(int col) const;                // 1-based
    const std::vector<Style> &styles() const { return m_styles; }
    const std::vector<QString> &number_formats() const { return m_formats; }

private:
    template <class Change> void restyle(const Range &range, Change change);
    Cell &cell(int row, int col);
    Column &column_at(int col);
    uint16_t intern(const Style &style);

    QString m_name;
    std::vector<std::vector<Cell>> m_rows;  // index row - 1, then col - 1
    std::vector<double> m_heights;          // index row - 1
    std::vector<Column> m_columns;          // index col - 1
    std::vector<Style> m_styles;            // index 0 is the default style
    std::vector<QString> m_formats;         // index 0 is "General"
};

// Test seam: save_as() calls the hook with the temporary file's path once that file has been
// written completely, just before it replaces the target. A hook that throws makes the save
// fail at that point, as a failed replacement would. An empty hook (the default) does nothing.
// Safe to set while no save runs.
using BeforeReplaceHook = std::function<void(const QString &temporaryPath)>;
BRANNIC_EXPORT void set_before_replace_hook(BeforeReplaceHook hook);

class BRANNIC_EXPORT NewWorkbook
{
public:
    NewWorkbook();
    ~NewWorkbook();
    NewWorkbook(const NewWorkbook &) = delete;
    NewWorkbook &operator=(const NewWorkbook &) = delete;

    // Worksheets.Add and Name: a new sheet after the ones already added (the first one added
    // is the first sheet). Throws AppError for a name the spreadsheet program refuses (empty,
    // longer than 31 characters, one of []:*?/\ , or already used).
    NewWorksheet &add_worksheet(const QString &name);
    int worksheets_count() const { return int(m_sheets.size()); }
    NewWorksheet &worksheets(int index);  // 1-based

    // SaveAs(path) in the xlsx format (see above). Throws AppError on any failure.
    void save_as(const QString &path) const;
    // Close: drops the model.
    void close();

private:
    std::vector<std::unique_ptr<NewWorksheet>> m_sheets;
};

} // namespace wb
