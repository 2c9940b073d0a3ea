// Reading the buyer exports and writing their records (see buyer_import.h).
#include "catalogue/buyers/buyer_import.h"

#include "catalogue/buyers/bw_xml.h"
#include "catalogue/buyers/hx_text.h"

namespace buyerimport {

std::optional<khxx::Buyers> read_hx_text(const QString &text)
{
    khxx::Buyers records;
    for (const hxtext::Line &line : hxtext::cut(text)) {
        if (line.count() != 9)
            continue;
        khxx::Buyer b;
        QString *fields[] = {&b.BM, &b.MC, &b.JM, &b.SH, &b.DZDH, &b.YHZH, &b.YX, &b.BZ};
        for (int i = 0; i < 8; ++i)
            *fields[i] = line.field_text(i);
        records.append(std::move(b));
    }
    if (records.isEmpty())
        return std::nullopt;
    return records;
}

std::optional<khxx::Buyers> read_bw_xml(const QString &text, QString *error)
{
    // The attributes in the order of the record: BM, MC, JM, SH, DZDH, YHZH.
    enum { BM, MC, JM, NSRSBH, DZ, YHZH };
    static const QStringList names{QStringLiteral("BM"),     QStringLiteral("MC"), QStringLiteral("JM"),
                                   QStringLiteral("NSRSBH"), QStringLiteral("DZ"), QStringLiteral("YHZH")};
    const auto doc = bwxml::read(text, QStringLiteral("KHXX"), bwxml::Nesting::EveryList, names, error);
    if (!doc || doc->lists == 0)
        return std::nullopt;
    khxx::Buyers records;
    records.reserve(doc->rows.size());
    for (const bwxml::Row &row : doc->rows) {
        if (!row.has(MC))
            continue;
        const auto v = [&](int attribute) { return doc->value(row, attribute).toString(); };
        records.append({v(BM), v(MC), v(JM), v(NSRSBH), v(DZ), v(YHZH), QString(), QString()});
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
