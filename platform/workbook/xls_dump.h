#pragma once
// What the xls reading program Tolvex-xls writes to its standard output. Reading a file that may
// be damaged or hostile is done in a process of its own (xls_biff.h), so that a fault there cannot
// take the program down; the workbook layer reads this serialization (xls_source.cpp), trusting
// none of it.
//
//     Tolvex-xls <file>                    the worksheet names in tab order
//     Tolvex-xls <file> <index> [<bound>]  the names, then the cells of worksheet <index> (0-based)
//
// The output takes at most <bound> bytes (decimal; by default the workbook memory bound of the
// file, memory_bound.h), in whole records: where a record would pass it, the run stops and ends
// with FailTooLarge, whose record comes beyond the bound.
//
// The output is the line HEADER and then binary records. A record is one ASCII letter that
// gives its kind and the fields of that kind, without padding: u8, u16, u32 are unsigned
// integers of 1, 2 and 4 bytes, i64 a signed one of 8, f64 the 8 bytes of an IEEE 754 double,
// all little-endian; a text is a u32 count of UTF-16 code units (at most MAX_TEXT_UNITS) and
// that many units of 2 bytes, little-endian. Rows and columns are 1-based.
//
// The names part, written out as soon as it is known (so that the names can be taken while the
// worksheet is still read):
//     'w' text                           a worksheet name
//     'e'                                the end of the names
// The worksheet part (a run given an index), written as the worksheet is read:
//     'h' u32 cells, u32 texts           first: how many cells and texts the worksheet's records
//                                        can give at the most, to make room for them
//     't' text                           a text that cells show, numbered from 0 in the order
//                                        they come; before the first cell that shows it
//     'n' u32 row, u16 col, f64 value    a number (never an infinity or a NaN)
//     's' u32 row, u16 col, u32 text     a text
//     'd' u32 row, u16 col, u32 text     a date, its text "YYYY-MM-DD HH:MM:SS"
//     'b' u32 row, u16 col, u8 0|1       a boolean
//     'f' u32 row, u16 col, u32 text     an error value, its text the code ("#DIV/0!")
//                                        (texts and cells in any number and order; cells in the
//                                        order of their records: a later cell of the same row
//                                        and column replaces an earlier one)
//     'r' u32 rows, u32 cols             the last row and column holding a cell record (blank
//                                        ones too); no cell lies beyond them
//     'e'                                the end: all was written (exit code 0)
// In place of any record:
//     'x' u32 why, u8 count, count i64   why the file cannot be read (exit code 3), with up to
//                                        MAX_DETAILS details; the last record. Before the end of
//                                        the names it is the workbook's, after it the worksheet's.
//
// A text that many cells show (a shared string, a date, an error code) is written once.

#include <cstddef>
#include <cstdint>

namespace wb::xlsdump {

inline constexpr char HEADER[] = "tolvex-xls 2\n";
inline constexpr size_t HEADER_SIZE = sizeof HEADER - 1;
inline constexpr char PROGRAM[] = "Tolvex-xls";

// Record kinds.
enum Kind : char {
    KindName = 'w',
    KindRange = 'r',
    KindMeasure = 'h',
    KindText = 't',
    KindNumber = 'n',
    KindString = 's',
    KindDate = 'd',
    KindBoolean = 'b',
    KindError = 'f',
    KindEnd = 'e',
    KindFailed = 'x',
};

// Bytes of a cell record: kind, row, column, then the value (f64, u32 text or u8).
inline constexpr size_t CELL_HEAD = 1 + 4 + 2;
inline constexpr size_t TEXT_HEAD = 1 + 4;
inline constexpr size_t MAX_DETAILS = 2;
// The most code units of a text: a text of an xls file holds at most 65,535 characters (its
// count is 16 bits wide), each at most two units.
inline constexpr uint32_t MAX_TEXT_UNITS = 2 * 65535;

// Exit codes; anything else (also a crash) means the file could not be read.
enum ExitCode : int { ExitDone = 0, ExitUsage = 2, ExitFailed = 3 };

// The reason after "x".
enum Failure : int {
    FailOpen = 1,       // the file is no xls workbook that can be read; detail: why (OpenCode, xls_biff.h)
    FailPassword = 2,   // the workbook is password protected
    FailDirectory = 3,  // the worksheet directory cannot be read
    FailSheet = 4,      // the worksheet cannot be selected or measured
    FailTooLarge = 5,   // the output would pass its bound, or the worksheet holds more than MAX_CELLS cells
    FailCell = 6,       // a cell cannot be read; details: row, column (1-based)
    FailDamaged = 7,    // the file's structure is damaged (a sector chain loops or is cut short, ...)
};

inline constexpr unsigned long long MAX_CELLS = 20'000'000;

} // namespace wb::xlsdump
