// Both readers of the 百望 XML export (buyers and product codes), on the text decoded from GBK
// as the imports decode it and on the bytes read as UTF-8: any input gives records, an empty
// list or no data with a reason, never a fault, and no entity is ever expanded. Beside them, the
// scanner of plain exports against the full parser: whenever the scanner reads a text, the
// parser reads it too and gives the same document (lists, rows, lines, presence bits, values).

#include "catalogue/buyers/buyer_import.h"
#include "catalogue/buyers/bw_xml_paths.h"
#include "catalogue/codes/import_xml.h"
#include "fuzz_support.h"
#include "platform/text/gbk_reader.h"

namespace {

// The lists and attributes of both imports, and short ones that small inputs reach.
struct Reading
{
    QString list;
    bwxml::Nesting nesting;
    QStringList attributes;
};

const Reading READINGS[] = {
    {QStringLiteral("KHXX"), bwxml::Nesting::EveryList, {"BM", "MC", "JM", "NSRSBH", "DZ", "YHZH"}},
    {QStringLiteral("SPXX"), bwxml::Nesting::NearestList,
     {"MC", "SL", "GGXH", "JLDW", "DJ", "SPFLBM", "JM", "SYYHBZ", "SLLX", "YHZC"}},
    {QStringLiteral("L"), bwxml::Nesting::EveryList, {"a", "b", "x"}},
    {QStringLiteral("L"), bwxml::Nesting::NearestList, {"b", "a"}},
};

void check_scanner_against_parser(const QString &text)
{
    for (const Reading &r : READINGS) {
        const auto plain = bwxml::read_plain(text, r.list, r.nesting, r.attributes);
        if (!plain)
            continue;
        const auto parsed = bwxml::read_parsed(text, r.list, r.nesting, r.attributes);
        FUZZ_CHECK(parsed.has_value());
        FUZZ_CHECK(bwxml::identical(*plain, *parsed));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    for (const QString &text : {gbk::decode(bytes), QString::fromUtf8(bytes)}) {
        QString error;
        buyerimport::read_bw_xml(text, &error);
        codeimport::read_bw_xml(text, &error);
        check_scanner_against_parser(text);
    }
    return 0;
}
