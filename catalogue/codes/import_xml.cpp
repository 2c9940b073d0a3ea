// Product codes from the 百望 XML export (see import_xml.h).
#include "catalogue/codes/import_xml.h"

#include "catalogue/codes/spxx_store.h"
#include "core/errors.h"

namespace codeimport {

std::optional<QVector<bwxml::Row>> read_bw_xml(const QString &text, QString *error)
{
    auto doc = bwxml::read(text, QStringLiteral("SPXX"), bwxml::Nesting::NearestList, error);
    if (!doc || doc->lists == 0)
        return std::nullopt;
    return std::move(doc->rows);
}

void insert_bw_rows(SystemDb &db, const QVector<bwxml::Row> &rows)
{
    spxx::EntryInserter inserter(db);
    spxx::AllbmLookup allbm(db);
    int number = 0;
    for (const bwxml::Row &row : rows) {
        ++number;
        const QString code = bwxml::value(row, "SPFLBM");
        if (code.isEmpty())
            continue;
        const auto where = [&] { return QStringLiteral("第 %1 条记录（第 %2 行）：").arg(number).arg(row.line); };
        std::optional<QString> shortName;
        try {
            shortName = allbm.short_name(code);
        } catch (const AppError &e) {
            throw AppError(where() + e.message());
        }
        if (!shortName)
            throw AppError(where() + QStringLiteral("税收分类编码“%1”不在国家税收分类编码表中。").arg(code));
        spxx::Entry e;
        e.MC = bwxml::value(row, "MC");
        e.SL = bwxml::value(row, "SL");
        e.GGXH = bwxml::value(row, "GGXH");
        e.JLDW = bwxml::value(row, "JLDW");
        e.DJ = bwxml::value(row, "DJ");
        e.SSFLBM = code;
        e.BMJC = *shortName;
        e.JM = bwxml::value(row, "JM");
        e.YHZCLX = bwxml::value(row, "SYYHBZ");
        e.LSLBS = bwxml::value(row, "SLLX");
        e.YHZC = bwxml::value(row, "YHZC");
        try {
            inserter.insert(e);
        } catch (const AppError &error) {
            throw AppError(where() + error.message());
        }
    }
}

} // namespace codeimport
