// Both readers of the 百望 XML export (buyers and product codes), on the text decoded from GBK
// as the imports decode it and on the bytes read as UTF-8: any input gives records, an empty
// list, no data with a reason, or the refusal of more records than an import may take, never a
// fault, and no entity is ever expanded. Beside them, the scanner of plain exports against the
// full parser: whenever the scanner reads a text (the input's, or a document built from the
// input's bytes), the parser reads it too and gives the same document (lists, record counts,
// rows, lines, presence bits, values).

#include "catalogue/buyers/buyer_import.h"
#include "catalogue/codes/import_xml.h"
#include "catalogue/imports/bw_xml_paths.h"
#include "core/errors.h"
#include "fuzz_support.h"
#include "platform/text/gbk_reader.h"

namespace {

// The lists and attributes of both imports, and short ones that small inputs reach.
struct Reading
{
    QString list;
    QStringList attributes;
};

const Reading READINGS[] = {
    {QStringLiteral("KHXX"), {"BM", "MC", "JM", "NSRSBH", "DZ", "YHZH"}},
    {QStringLiteral("SPXX"), {"MC", "SL", "GGXH", "JLDW", "DJ", "SPFLBM", "JM", "SYYHBZ", "SLLX", "YHZC"}},
    {QStringLiteral("L"), {"a", "b", "x"}},
    {QStringLiteral("L"), {"b", "a"}},
};

void check_scanner_against_parser(const QString &text)
{
    for (const Reading &r : READINGS) {
        const auto plain = imports::bwxml::read_plain(text, r.list, r.attributes);
        if (!plain)
            continue;
        const auto parsed = imports::bwxml::read_parsed(text, r.list, r.attributes);
        FUZZ_CHECK(parsed.has_value());
        FUZZ_CHECK(imports::bwxml::identical(*plain, *parsed));
    }
}

// A document built from the input's bytes, each choosing the next piece (a declaration, tags,
// attributes and the pieces of their values, text, white space) inside one document element:
// many are well-formed, so that the scanner reads many and the check above compares many.
QString generated_document(const QByteArray &bytes)
{
    static const char *const declarations[] = {"<?xml version=\"1.0\" encoding=\"GBK\"?>",
                                               "<?xml version='1.0' standalone='yes' ?>",
                                               "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\r\n",
                                               "<?xml version=\"1.0\" encoding=\"x\"?>", " <?xml version=\"1.0\"?>", ""};
    static const char *const names[] = {"D", "L", "Row", "Row", "L", "x", "SPXX", "KHXX", "a.b-c", "_1"};
    static const char *const attributes[] = {"a", "b", "x", "a", "b", "MC", "SPFLBM", "BM", "xmlns"};
    static const char *const spaces[] = {" ", "\n", "\r", "\r\n", "\t", "\n\r"};
    static const char *const pieces[] = {"1",      "甲",     "\t",     "\n",     "\r",  "\r\n",     "&amp;",  "&lt;&gt;",
                                         "&quot;", "&apos;", "&#10;",  "&#x9;",  "&#13;", "&#x1F600;", "&#20013;", ">",
                                         "]]",     "😀",     "\x7f",   "\u2028", "\ufeff", "",     "  "};
    // Pieces that are wrong, or right but not for the scanner; taken once in sixteen.
    static const char *const odd[] = {"&#0;",          "&#X41;",      "&nb;",  "<",        "]]>",       "\"",
                                      "'",             "&#65",        "\x01",  "\xef\xbf\xbe", "\xed\xa0\x80", "<!-- c -->",
                                      "<![CDATA[x]]>", "<?p?>",       "&#00000000065;", "<k:L k:a='1'/>", "<名/>"};
    QString out;
    QStringList open;
    int at = 0;
    const auto next = [&] { return at < bytes.size() ? quint8(bytes[at++]) : 0; };
    const auto pick = [&](auto &list) { return QString::fromUtf8(list[next() % (sizeof(list) / sizeof(list[0]))]); };
    const auto piece = [&] { return next() % 16 ? pick(pieces) : pick(odd); };
    out += pick(declarations) + pick(spaces);
    open << pick(names);
    out += "<" + open.last() + ">";
    while (at < bytes.size()) {
        const int op = next();
        switch (op % 8) {
        case 0:
        case 1: { // a start tag with attributes, or an empty element
            const QString name = pick(names);
            out += "<" + name;
            for (int n = op / 8 % 4; n > 0; --n) {
                const QString quote = next() % 2 ? "\"" : "'";
                out += pick(spaces) + pick(attributes) + (next() % 4 ? "=" : " = ") + quote;
                for (int k = next() % 4; k > 0; --k)
                    out += piece();
                out += quote;
            }
            if (op % 8 == 0) {
                out += ">";
                open << name;
            } else {
                out += next() % 2 ? "/>" : " />";
            }
            break;
        }
        case 2: // an end tag, the document element's only at the end
            if (open.size() > 1)
                out += "</" + open.takeLast() + (next() % 2 ? ">" : " >");
            break;
        case 3:
        case 4:
            out += pick(spaces);
            break;
        case 5:
            out += piece();
            break;
        default:
            out += pick(names).left(1);
            break;
        }
    }
    while (!open.isEmpty())
        out += "</" + open.takeLast() + ">";
    return out + pick(spaces);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    for (const QString &text : {gbk::decode(bytes), QString::fromUtf8(bytes)}) {
        QString error;
        try {
            buyers::read_bw_xml(text, &error);
            codes::read_bw_xml(text, &error);
        } catch (const AppError &) {
            // A refusal of more records than an import may take.
        }
        check_scanner_against_parser(text);
    }
    check_scanner_against_parser(generated_document(bytes));
    return 0;
}
