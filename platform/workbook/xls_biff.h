#pragma once
// The reading of a legacy xls workbook (an OLE2 compound file holding a BIFF8 "Workbook"
// stream, or the BIFF5 "Book" stream of Excel 5 and 95), done from bytes in memory by the program Tolvex-xls (xls_dump.h). Every size, offset,
// count and sector number in the file is checked before it is used: a sector chain that loops,
// leaves the file or is shorter than its stream is a damaged file, and no loop or allocation is
// bounded by anything but the size of the input.
//
// What a cell gives is what Excel shows for it: numbers (whole ones too) as doubles, a number in
// a date or time format as its date text, booleans, error codes, texts; a formula gives its cached
// result of any of these kinds. Texts are UTF-16, as the file holds them (a half of a surrogate
// pair without its other half becomes U+FFFD), or decoded from the code page of an Excel 5 or 95
// workbook.

#include "core/large_alloc.h"
#include "platform/workbook/xls_dump.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class QTextCodec;

namespace wb::xlsbiff {

// Bytes read from the file, and characters of texts; a large buffer takes few page faults
// (large_alloc.h).
using Bytes = std::vector<uint8_t, mem::LargeAllocator<uint8_t>>;
using Chars = std::vector<char16_t, mem::LargeAllocator<char16_t>>;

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
        uint32_t index;  // SharedText: index in the shared strings
        uint8_t code;    // Boolean: 0 or 1; Error: the BIFF error code
    };
};

// Where the cells of a worksheet go, in the order of their records.
class CellSink
{
public:
    virtual ~CellSink() = default;
    // A cell; a later cell of the same row and column replaces it. The text of an OwnText cell
    // is `text`, there only during the call.
    virtual void cell(const Cell &c, std::u16string_view text) = 0;
};

// Texts kept one after the other in one buffer.
class TextPool
{
public:
    size_t size() const { return m_ends.size(); }
    std::u16string_view operator[](size_t i) const
    {
        const size_t begin = i == 0 ? 0 : m_ends[i - 1];
        return std::u16string_view(m_chars.data() + begin, m_ends[i] - begin);
    }
    // The characters of the text being added, to append to; end_text() ends it.
    Chars &chars() { return m_chars; }
    // Ends the text being added; returns its index.
    uint32_t end_text()
    {
        m_ends.push_back(m_chars.size());
        return uint32_t(m_ends.size() - 1);
    }
    void reserve(size_t texts, size_t chars)
    {
        m_ends.reserve(texts);
        m_chars.reserve(chars);
    }

private:
    Chars m_chars;
    std::vector<size_t, mem::LargeAllocator<size_t>> m_ends;
};

// How many cells and texts a worksheet's records can give at the most (counted before it is
// read, so that room for them can be made at once).
struct Measure
{
    size_t cells = 0;
    size_t texts = 0;
};

// The last row and column of a worksheet that hold a cell record (blank ones too).
struct Extent
{
    uint32_t rows = 0;
    uint32_t cols = 0;
};

// What the workbook globals give: the worksheets, the shared strings, which cell formats show a
// date, the date system and the code page.
struct Globals
{
    std::vector<std::u16string> names;  // the worksheets in tab order
    std::vector<uint32_t> offsets;      // of each worksheet's substream
    TextPool shared;
    std::vector<bool> dateXf;           // per cell format: shows a date or time
    bool date1904 = false;
    QTextCodec *codec = nullptr;        // the code page of an Excel 5 or 95 workbook; null for BIFF8
};

class Book
{
public:
    // Reads the compound file and the workbook globals (worksheet directory, shared strings,
    // cell formats, date system). The bytes must outlive the Book.
    Book(const uint8_t *data, size_t size);

    // The worksheets in tab order, hidden ones included; chart sheets and macro sheets left out.
    const std::vector<std::u16string> &worksheet_names() const { return m_globals.names; }

    // Reads worksheet index (0-based in worksheet_names()): gives sink its cells as their
    // records come (at most xlsdump::MAX_CELLS), and returns its extent.
    Extent read_sheet(size_t index, CellSink &sink) const;

    // At the most, what read_sheet(index) gives: from the kinds and sizes of its records alone
    // (a damaged worksheet is measured as far as its records go).
    Measure measure_sheet(size_t index) const;

    const TextPool &shared_strings() const { return m_globals.shared; }
    bool date1904() const { return m_globals.date1904; }

    // The text Excel shows for a BIFF error code, or null for a code that is none.
    static const char *error_text(uint8_t code);

private:
    void read_globals();

    Bytes m_stream;  // the workbook stream
    Globals m_globals;
};

} // namespace wb::xlsbiff
