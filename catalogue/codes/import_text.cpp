// Product codes from the 航信 text export (see import_text.h).
#include "catalogue/codes/import_text.h"

#include "catalogue/codes/spxx_store.h"
#include "catalogue/imports/hx_text.h"
#include "core/errors.h"

#include <algorithm>

namespace codes {

// remove_if keeps the rest in file order. A line of exactly 10 fields is dropped and one of 11 is
// kept, even though insert_hx_records later rejects any record under 16 fields.
std::optional<QVector<HxRecord>> read_hx_text(const QString &text)
{
    QVector<HxRecord> records = imports::hxtext::cut(text);
    records.erase(std::remove_if(records.begin(), records.end(), [](const HxRecord &r) { return r.count() <= 10; }),
                  records.end());
    if (records.isEmpty())
        return std::nullopt;
    return records;
}

// Example: "1010101" (7 characters) gets 12 zeros appended, giving 19; a code of 20 characters
// comes back unchanged.
QString padded_code(QStringView field11)
{
    if (field11.isEmpty())
        return QString();
    QString code = field11.toString();
    if (code.size() < 19)
        code.append(QString(19 - code.size(), QLatin1Char('0')));
    return code;
}

void insert_hx_records(SystemDb &db, const QVector<HxRecord> &records, const imports::Progress &progress)
{
    spxx::EntryInserter inserter(db);
    spxx::AllbmLookup allbm(db);
    imports::ProgressCount count(progress);
    for (const HxRecord &r : records) {
        // Stepping before the checks means records that are passed over are also counted as gone
        // through.
        count.step();
        if (r.count() < HX_FIELDS_READ)
            throw AppError(QStringLiteral("第 %1 行：字段不足（只有 %2 个字段，至少需要 %3 个）。")
                               .arg(r.number)
                               .arg(r.count())
                               .arg(HX_FIELDS_READ));
        if (r.field(11).isEmpty())
            continue;
        try {
            const QString code = padded_code(r.field(11));
            // The ALLBM short name wins; field 13 of the file is used only when ALLBM has none for
            // the padded code.
            const std::optional<QString> shortName = allbm.short_name(code);
            inserter.insert(spxx::EntryView{r.field(1), r.field(4), r.field(5), r.field(6), r.field(7), code,
                                            shortName ? QStringView(*shortName) : r.field(13), r.field(2),
                                            r.field(14), r.field(15), r.field(12)});
        } catch (const AppError &error) {
            // The rethrow ends the whole run, and the message gains the record's line number in
            // the file.
            throw AppError(QStringLiteral("第 %1 行：%2").arg(r.number).arg(error.message()));
        }
    }
    count.finish();
}

} // namespace codes
