#pragma once
// The memory bound of a workbook read, the same for xlsx and xls: what the texts and cell records
// kept from one workbook may cost together is a base and a share for every byte of the file, at
// most MAX_KEPT_BYTES. With what reading takes besides (the program, the inflater or the xls
// reading program, the windows read through, the text being decoded) no file under 1 MB then
// takes more than 200 MB to read, and none under 10 MB more than 512 MB; what a real workbook
// keeps is a fraction of that (about 16 bytes a cell). A read that would keep more is refused
// (error_too_large, source.h) before the memory is taken.

#include <QtGlobal>

#include <algorithm>
#include <cstddef>

namespace wb::detail {

constexpr size_t KEPT_BASE = 140ull << 20;
constexpr size_t KEPT_PER_FILE_BYTE = 24;
constexpr size_t MAX_KEPT_BYTES = 384ull << 20;

// What keeping a text costs beyond its characters: the string's header and its allocation's own
// overhead (the slot of the pool that holds it is counted apart).
constexpr size_t KEPT_TEXT_OVERHEAD = 48;

// The bound for a workbook file of fileSize bytes.
inline size_t kept_bound(qint64 fileSize)
{
    const quint64 bound = KEPT_BASE + KEPT_PER_FILE_BYTE * quint64(std::max<qint64>(fileSize, 0));
    return size_t(std::min<quint64>(bound, MAX_KEPT_BYTES));
}

} // namespace wb::detail
