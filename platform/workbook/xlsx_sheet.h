#pragma once
// The worksheet part of an xlsx workbook: its cell records, read by the byte scanner. Nearly
// every byte of a workbook is here, so this is the reader's hot loop.

#include "platform/workbook/keeper.h"
#include "platform/workbook/sheet_data.h"
#include "platform/workbook/xml_scanner.h"

#include <QString>

#include <cstdint>
#include <limits>
#include <vector>

namespace wb::detail {

// Stands for the count of shared strings while they are still read.
constexpr uint32_t SHARED_UNKNOWN = std::numeric_limits<uint32_t>::max();

// Reads the cell records of the worksheet part `part` of the workbook file `path`, whose bytes
// come from `source` (at most `size` of them), into `data`. `dateStyle`:
// for each cell style, whether it shows a date. `sharedCount`: the shared strings a cell may
// refer to; SHARED_UNKNOWN while they are still read (the caller then checks the cells'
// references, SheetData::first_shared_beyond). What the cells keep is counted by `keeper`.
// Throws XmlScanError for XML that is not well-formed and AppError for a cell that cannot be
// read or a sheet beyond the limits.
void read_sheet_cells(XmlScanner::Source source, quint64 size, const QString &path, const QString &part,
                      SheetData &data, const std::vector<bool> &dateStyle, uint32_t sharedCount, Keeper &keeper);

// The error for the cell at (row, col) of the part that cannot be read.
AppError bad_cell_error(const QString &path, const QString &part, uint32_t row, uint32_t col);

} // namespace wb::detail
