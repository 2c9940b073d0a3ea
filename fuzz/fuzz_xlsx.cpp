// The xlsx reader on whole files, the zip archive included: any bytes are either read or
// refused with AppError; nothing crashes, hangs or leaks.

#include "fuzz_workbook.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    read_workbook_bytes(reinterpret_cast<const char *>(data), size);
    return 0;
}
