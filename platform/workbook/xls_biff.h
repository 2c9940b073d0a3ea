#pragma once
// The reading of a legacy xls workbook (an OLE2 compound file holding a BIFF8 "Workbook"
// stream, or the BIFF5 "Book" stream of Excel 5 and 95), done from bytes in memory by the program Tolvex-xls (xls_dump.h). Every size, offset,
// count and sector number in the file is checked before it is used: a sector chain that loops,
// leaves the file or is shorter than its stream is a damaged file, and no loop or allocation is
// bounded by anything but the size of the input.
//
// What a cell gives is what Excel shows for it: numbers (whole ones too) as doubles, a number in
// a date or time format as its date text, booleans, error codes, texts; a formula gives its cached
// result of any of these kinds. Texts are UTF-8.

#include "platform/workbook/xls_dump.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class QTextCodec;

namespace wb::xlsbiff {

// Why a file or a worksheet cannot be read; thrown by everything below.
struct Refusal
{
    xlsdump::Failure why;
    std::vector<long long> details;  // as the "x" record carries them
};

// The code of a FailOpen refusal (the file is no xls workbook this reader knows).
enum OpenCode : int {
    OpenNotCompound = 1,  // no compound file header
    OpenNoWorkbook = 2,   // no workbook stream in it
    OpenOldFormat = 3,     // a workbook of a format older than Excel 5
    OpenUnreadable = 4,   // the file cannot be opened or mapped
};

// One cell of a worksheet; rows and columns are 1-based.
struct Cell
{
    enum Kind : uint8_t { Number, Date, Boolean, Error, SharedText, OwnText };

    uint32_t row;
    uint16_t col;
    Kind kind;
    union {
        double number;   // Number, Date (the serial day number)
        uint32_t index;  // SharedText: index in the shared strings; OwnText: in the sheet's texts
        uint8_t code;    // Boolean: 0 or 1; Error: the BIFF error code
    };
};

struct Sheet
{
    uint32_t rows = 0;         // the last row and column holding a cell record (blank ones too)
    uint32_t cols = 0;
    std::vector<Cell> cells;   // strictly increasing (row, column); a later record of a cell wins
    std::vector<std::string> texts;
};

class Book
{
public:
    // Reads the compound file and the workbook globals (worksheet directory, shared strings,
    // cell formats, date system). The bytes must outlive the Book.
    Book(const uint8_t *data, size_t size);

    // The worksheets in tab order, hidden ones included; chart sheets and macro sheets left out.
    const std::vector<std::string> &worksheet_names() const { return m_names; }

    // The cells of worksheet index (0-based in worksheet_names()).
    Sheet read_sheet(size_t index) const;

    const std::vector<std::string> &shared_strings() const { return m_shared; }
    bool date1904() const { return m_date1904; }

    // The text Excel shows for a BIFF error code, or null for a code that is none.
    static const char *error_text(uint8_t code);

private:
    void read_globals();

    std::vector<uint8_t> m_stream;  // the workbook stream
    std::vector<std::string> m_names;
    std::vector<uint32_t> m_offsets;  // of each worksheet's substream
    std::vector<std::string> m_shared;
    std::vector<bool> m_dateXf;  // per cell format: shows a date or time
    bool m_date1904 = false;
    QTextCodec *m_codec = nullptr;  // the code page of an Excel 5 or 95 workbook; null for BIFF8
};

} // namespace wb::xlsbiff
