#pragma once
// What the xls reading program Tolvex-xls writes to its standard output. Reading a file that may
// be damaged or hostile is done in a process of its own (xls_biff.h), so that a fault there cannot
// take the program down; the workbook layer reads this serialization (xls_source.cpp), trusting
// none of it.
//
//     Tolvex-xls <file>            the worksheet names in tab order
//     Tolvex-xls <file> <index>    the cells of worksheet <index> (0-based)
//
// The output is a series of records. A record is one line of ASCII fields separated by one blank
// and ended by '\n'; a text record's line ends with the byte length of its text, and that many
// bytes of UTF-8 and one '\n' follow. Numbers are written without sign or leading zeros; rows
// and columns are 1-based.
//
//     tolvex-xls 1                       always first: the format and its version
//     w <len>\n<name>\n                  a worksheet name (names run)
//     r <rows> <cols>                    the last row and column holding a cell record (blank ones
//                                        too), once, before the cells (sheet run)
//     n <row> <col> <number>             a number, shortest text that reads back as the same double
//     s <row> <col> <len>\n<text>\n      a text
//     d <row> <col> <len>\n<text>\n      a date as "YYYY-MM-DD HH:MM:SS"
//     b <row> <col> <0|1>                a boolean
//     f <row> <col> <len>\n<text>\n      an error value as its code text ("#DIV/0!")
//     e                                  the end: all was written (exit code 0)
//     x <code> [<a> [<b>]]               instead of the end: why the file cannot be read (exit code 3);
//                                        a and b may carry a '-'
//
// Cells come in strictly increasing (row, column) order.

namespace wb::xlsdump {

inline constexpr char HEADER[] = "tolvex-xls 1";
inline constexpr char PROGRAM[] = "Tolvex-xls";

// Exit codes; anything else (also a crash) means the file could not be read.
enum ExitCode : int { ExitDone = 0, ExitUsage = 2, ExitFailed = 3 };

// The reason after "x".
enum Failure : int {
    FailOpen = 1,       // the file is no xls workbook that can be read; a = why (OpenCode, xls_biff.h)
    FailPassword = 2,   // the workbook is password protected
    FailDirectory = 3,  // the worksheet directory cannot be read
    FailSheet = 4,      // the worksheet cannot be selected or measured
    FailTooLarge = 5,   // the worksheet holds more than MAX_CELLS cells
    FailCell = 6,       // a cell cannot be read; a = row, b = column (1-based)
    FailDamaged = 7,    // the file's structure is damaged (a sector chain loops or is cut short, ...)
};

inline constexpr unsigned long long MAX_CELLS = 20'000'000;

} // namespace wb::xlsdump
