// Product codes from the 航信 text export (see import_text.h).
#include "catalogue/codes/import_text.h"

#include "catalogue/buyers/hx_text.h"
#include "catalogue/codes/spxx_store.h"
#include "core/errors.h"

namespace codeimport {

std::optional<QVector<HxRecord>> read_hx_text(const QString &text)
{
    QVector<HxRecord> records;
    for (const hxtext::Line &line : hxtext::cut(text))
        if (line.fields.size() > 10)
            records.append({line.number, line.fields});
    if (records.isEmpty())
        return std::nullopt;
    return records;
}

QString padded_code(const QString &field11)
{
    if (field11.isEmpty())
        return field11;
    return field11.leftJustified(19, QLatin1Char('0'));
}

void insert_hx_records(SystemDb &db, const QVector<HxRecord> &records)
{
    spxx::EntryInserter inserter(db);
    spxx::AllbmLookup allbm(db);
    for (const HxRecord &record : records) {
        const QStringList &f = record.fields;
        if (f.size() < HX_FIELDS_READ)
            throw AppError(QStringLiteral("第 %1 行：字段不足（只有 %2 个字段，至少需要 %3 个）。")
                               .arg(record.line)
                               .arg(f.size())
                               .arg(HX_FIELDS_READ));
        if (f.at(11).isEmpty())
            continue;
        try {
            const QString code = padded_code(f.at(11));
            spxx::Entry e;
            e.MC = f.at(1);
            e.SL = f.at(4);
            e.GGXH = f.at(5);
            e.JLDW = f.at(6);
            e.DJ = f.at(7);
            e.SSFLBM = code;
            e.BMJC = allbm.short_name(code).value_or(f.at(13));
            e.JM = f.at(2);
            e.YHZCLX = f.at(14);
            e.LSLBS = f.at(15);
            e.YHZC = f.at(12);
            inserter.insert(e);
        } catch (const AppError &error) {
            throw AppError(QStringLiteral("第 %1 行：%2").arg(record.line).arg(error.message()));
        }
    }
}

} // namespace codeimport
