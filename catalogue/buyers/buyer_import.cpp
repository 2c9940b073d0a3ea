// Reading the buyer exports and writing their records (see buyer_import.h).
#include "catalogue/buyers/buyer_import.h"

#include "catalogue/imports/bw_xml.h"
#include "catalogue/imports/hx_text.h"

namespace buyers {

std::optional<khxx::Buyers> read_hx_text(const QString &text)
{
    khxx::Buyers records;
    for (const imports::hxtext::Line &line : imports::hxtext::cut(text)) {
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

namespace {

// The attributes of a buyer row, in the order of the record: BM, MC, JM, SH, DZDH, YHZH.
enum { BM, MC, JM, NSRSBH, DZ, YHZH };

// Fills `b` with the record of `row`, reusing its texts' memory; false when the Row carries no MC
// and gives no record.
bool fill(const imports::bwxml::Document &doc, const imports::bwxml::Row &row, khxx::Buyer &b)
{
    if (!row.has(MC))
        return false;
    QString *fields[] = {&b.BM, &b.MC, &b.JM, &b.SH, &b.DZDH, &b.YHZH};
    for (int i = BM; i <= YHZH; ++i) {
        const QStringView value = doc.value(row, i);
        fields[i]->setUnicode(value.data(), int(value.size()));
    }
    return true;
}

// Writes the records one by one, counting them: one whose name is the empty text is not stored.
class Writer
{
public:
    Writer(SystemDb &db, const imports::Progress &progress) : m_inserter(db), m_count(progress) {}
    // One record gone through (nullptr: a Row that gives none).
    void take(const khxx::Buyer *record)
    {
        m_count.step();
        if (record && !record->MC.isEmpty())
            m_inserter.insert(*record);
    }
    void finish() const { m_count.finish(); }

private:
    khxx::Inserter m_inserter;
    imports::ProgressCount m_count;
};

} // namespace

std::optional<imports::bwxml::Document> read_bw_xml(const QString &text, QString *error)
{
    static const QStringList names{QStringLiteral("BM"),     QStringLiteral("MC"), QStringLiteral("JM"),
                                   QStringLiteral("NSRSBH"), QStringLiteral("DZ"), QStringLiteral("YHZH")};
    auto doc = imports::bwxml::read(text, QStringLiteral("KHXX"), names, error);
    if (!doc || doc->lists.isEmpty())
        return std::nullopt;
    return doc;
}

void for_each_bw_record(const imports::bwxml::Document &doc, const std::function<void(const khxx::Buyer &)> &f)
{
    khxx::Buyer b;
    doc.for_each_record([&](const imports::bwxml::Row &row) {
        if (fill(doc, row, b))
            f(b);
    });
}

void insert_bw_records(SystemDb &db, const imports::bwxml::Document &doc, const imports::Progress &progress)
{
    Writer writer(db, progress);
    khxx::Buyer b;
    doc.for_each_record([&](const imports::bwxml::Row &row) { writer.take(fill(doc, row, b) ? &b : nullptr); });
    writer.finish();
}

void insert_records(SystemDb &db, const khxx::Buyers &records, const imports::Progress &progress)
{
    Writer writer(db, progress);
    for (const khxx::Buyer &record : records)
        writer.take(&record);
    writer.finish();
}

} // namespace buyers
