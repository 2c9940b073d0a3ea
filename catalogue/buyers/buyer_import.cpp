// Reading the buyer exports and writing their records (see buyer_import.h).
#include "catalogue/buyers/buyer_import.h"

#include "catalogue/buyers/bw_xml.h"
#include "catalogue/buyers/hx_text.h"

namespace buyerimport {

std::optional<khxx::Buyers> read_hx_text(const QString &text)
{
    khxx::Buyers records;
    for (const hxtext::Line &line : hxtext::cut(text)) {
        const QStringList &f = line.fields;
        if (f.size() != 9)
            continue;
        records.append({f.at(0), f.at(1), f.at(2), f.at(3), f.at(4), f.at(5), f.at(6), f.at(7)});
    }
    if (records.isEmpty())
        return std::nullopt;
    return records;
}

std::optional<khxx::Buyers> read_bw_xml(const QString &text, QString *error)
{
    const auto doc = bwxml::read(text, QStringLiteral("KHXX"), bwxml::Nesting::EveryList, error);
    if (!doc || doc->lists == 0)
        return std::nullopt;
    khxx::Buyers records;
    records.reserve(doc->rows.size());
    for (const bwxml::Row &row : doc->rows) {
        if (!row.attributes.hasAttribute(QLatin1String("MC")))
            continue;
        records.append({bwxml::value(row, "BM"), bwxml::value(row, "MC"), bwxml::value(row, "JM"),
                        bwxml::value(row, "NSRSBH"), bwxml::value(row, "DZ"), bwxml::value(row, "YHZH"), QString(),
                        QString()});
    }
    return records;
}

void insert_records(SystemDb &db, const khxx::Buyers &records)
{
    khxx::Inserter inserter(db);
    for (const khxx::Buyer &record : records)
        if (!record.MC.isEmpty())
            inserter.insert(record);
}

} // namespace buyerimport
