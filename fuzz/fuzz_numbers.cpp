// Strict number reading: the two readers of number text never fail other than by giving no
// number, and every number they give is written by the number writer as a text that reads back
// as the same number; rounding to cents and fixed texts never fail either.

#include "core/numbers.h"
#include "fuzz_support.h"

#include <QString>

#include <cmath>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), int(size));
    for (const std::optional<double> &value : {num::parse_number(text), num::read_number(text)}) {
        if (!value)
            continue;
        FUZZ_CHECK(std::isfinite(*value));
        const QString written = num::shortest_text(*value);
        const std::optional<double> back = num::parse_number(written);
        FUZZ_CHECK(back.has_value());
        FUZZ_CHECK(*back == *value || (std::isnan(*back) && std::isnan(*value)));
        const QString cents = num::fixed_text(*value, 2);
        FUZZ_CHECK(!cents.isEmpty());
        FUZZ_CHECK(std::isfinite(num::round_to(*value, 2)));
    }
    return 0;
}
