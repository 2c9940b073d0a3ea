// Both readers of the 百望 XML export (buyers and product codes), on the text decoded from GBK
// as the imports decode it and on the bytes read as UTF-8: any input gives records, an empty
// list or no data with a reason, never a fault, and no entity is ever expanded.

#include "catalogue/buyers/buyer_import.h"
#include "catalogue/codes/import_xml.h"
#include "fuzz_support.h"
#include "platform/text/gbk_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    for (const QString &text : {gbk::decode(bytes), QString::fromUtf8(bytes)}) {
        QString error;
        buyerimport::read_bw_xml(text, &error);
        codeimport::read_bw_xml(text, &error);
    }
    return 0;
}
