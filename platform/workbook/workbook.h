#pragma once
// Workbooks: the few operations the system asks of a spreadsheet program, with the same shape.
//
// Reading a sales list (one Application per thread; nothing here is shared between threads):
//
//     wb::Application xlApp;                               // an instance of our own
//     wb::Workbook &xlBook = xlApp.open(file_qindan);       // Workbooks.Open(path)
//     const wb::Worksheet &sht = xlBook.worksheets(1);      // Worksheets(1): first in tab order
//     const wb::UsedRange info = sht.used_range();          // UsedRange
//     int nrows = info.last_row(), ncols = info.last_column();
//     QString text = sht.cell_text(m, 1);                   // cell text of Cells(m, 1).Value
//     wb::CellValue v = sht.cells(m, 1);                    // Cells(m, 1).Value itself
//     xlBook.close();                                       // Close
//     xlApp.quit();                                         // Quit (the destructor does it too)
//
// The kind of a file is found by its content, not its name: a zip archive is read as xlsx, an
// OLE2 compound file as xls. Every failure throws AppError with a text for the user that names
// the file: a missing file, a file that is no workbook, a corrupt archive, a truncated or
// malformed XML part, a part or sheet beyond the size limits (256 MiB of XML per part,
// 20 million cells per sheet; in xlsx the texts and cells kept from the whole workbook take at
// most 140 MiB and 24 bytes per byte of the file, and never more than 384 MiB), a workbook
// without a worksheet. Formulas are never calculated
// (a formula cell gives its cached value), macros and external links are never run or followed.
//
// Writing: see new_workbook.h.

#include "core/brannic_export.h"
#include "platform/workbook/cell_value.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

namespace wb {

namespace detail {
class BookSource;
class SheetData;
} // namespace detail

// UsedRange of a worksheet, as Excel measures it: the smallest rectangle that holds every cell
// record, cells that carry only a style included; never the file's own <dimension> claim. An
// empty sheet has the used range A1 (one row, one column), as in Excel.
class BRANNIC_EXPORT UsedRange
{
public:
    UsedRange(int firstRow, int firstColumn, int lastRow, int lastColumn)
        : m_firstRow(firstRow), m_firstColumn(firstColumn), m_lastRow(lastRow), m_lastColumn(lastColumn) {}

    int row() const { return m_firstRow; }           // Row: first sheet row, 1-based
    int column() const { return m_firstColumn; }     // Column: first sheet column (A = 1)
    int rows_count() const { return m_lastRow - m_firstRow + 1; }           // Rows.Count
    int columns_count() const { return m_lastColumn - m_firstColumn + 1; }  // Columns.Count
    int last_row() const { return m_lastRow; }        // Row + Rows.Count - 1
    int last_column() const { return m_lastColumn; }  // Column + Columns.Count - 1

private:
    int m_firstRow, m_firstColumn, m_lastRow, m_lastColumn;
};

class BRANNIC_EXPORT Worksheet
{
public:
    explicit Worksheet(QString name, std::unique_ptr<detail::SheetData> data);
    ~Worksheet();
    Worksheet(const Worksheet &) = delete;
    Worksheet &operator=(const Worksheet &) = delete;

    QString name() const { return m_name; }  // Name
    UsedRange used_range() const;           // UsedRange
    // The last sheet row with a cell that holds a value (an empty text counts; a cell that
    // carries only a style does not); 0 when no cell does. The used range may reach further.
    int last_value_row() const;
    // How many sheet rows from `first` to `last` have a cell that holds a value (as counted by
    // last_value_row).
    int value_rows(int first, int last) const;
    // The last column of the sheet row whose cell holds a value (as counted by last_value_row);
    // 0 when none does.
    int last_value_column(int row) const;
    // Cells(row, col).Value, 1-based; any cell of the sheet, also outside the used range
    // (empty there). Out-of-sheet numbers give an empty value.
    CellValue cells(int row, int col) const;
    // cell_text (cell_value.h) of Cells(row, col).Value: "None" for an empty cell.
    QString cell_text(int row, int col) const;

private:
    QString m_name;
    std::unique_ptr<detail::SheetData> m_data;
};

class BRANNIC_EXPORT Workbook
{
public:
    Workbook(QString path, std::unique_ptr<detail::BookSource> source);
    ~Workbook();
    Workbook(const Workbook &) = delete;
    Workbook &operator=(const Workbook &) = delete;

    QString path() const { return m_path; }
    // Worksheets.Count and the worksheet names in tab order: hidden worksheets count, chart
    // sheets do not.
    int worksheets_count() const;
    QStringList worksheet_names() const;
    // Worksheets(index), 1-based, read on first use. Throws AppError when there is no such
    // worksheet or it cannot be read.
    const Worksheet &worksheets(int index);
    // Worksheets(name): the name as given, else one that differs only in letter case. Throws AppError when the workbook has no such worksheet.
    const Worksheet &worksheets(const QString &name);
    // Position (1-based, tab order) of the worksheet that worksheets(name) takes; 0 when none.
    int worksheet_index(const QString &name) const;
    // Close: drops what was read. The object stays valid but holds nothing.
    void close();
    bool is_open() const { return m_source != nullptr; }

private:
    QString m_path;
    std::unique_ptr<detail::BookSource> m_source;
    QStringList m_names;
    std::vector<std::unique_ptr<Worksheet>> m_sheets;
};

// One reading instance. Not shared between threads: each worker makes its own.
class BRANNIC_EXPORT Application
{
public:
    Application();
    ~Application();
    Application(const Application &) = delete;
    Application &operator=(const Application &) = delete;

    // Workbooks.Open(path): reads the workbook's structure; its worksheets are read on first
    // use. The returned workbook lives until close() on it, quit() or the end of the instance.
    Workbook &open(const QString &path);
    // Quit: closes every workbook still open.
    void quit();

private:
    std::vector<std::unique_ptr<Workbook>> m_books;
};

// Opens a workbook without an Application (for a one-off read).
BRANNIC_EXPORT std::unique_ptr<Workbook> open_workbook(const QString &path);

} // namespace wb
