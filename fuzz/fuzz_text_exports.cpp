// The GBK line reader with both readers of the 航信 text export (buyers and product codes): any
// bytes decode, split into lines and read as records or as no data, without a fault. Every
// record the product-code reader gives has more than ten fields and holds no "//", and its code
// is padded to at least 19 characters.

#include "catalogue/buyers/buyer_import.h"
#include "catalogue/codes/import_text.h"
#include "fuzz_support.h"
#include "platform/text/gbk_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    const QString text = gbk::decode(bytes);
    const QStringList lines = gbk::lines(text);
    int seen = 0;
    gbk::for_each_line(text, [&seen](QStringView) {
        ++seen;
        return true;
    });
    FUZZ_CHECK(seen == lines.size());

    if (const auto buyers = buyers::read_hx_text(text))
        FUZZ_CHECK(!buyers->isEmpty());
    if (const auto records = codes::read_hx_text(text)) {
        for (const codes::HxRecord &record : *records) {
            FUZZ_CHECK(record.count() > 10);
            if (record.count() > 11 && !record.field(11).isEmpty())
                FUZZ_CHECK(codes::padded_code(record.field(11)).size() >= 19);
        }
    }
    return 0;
}
