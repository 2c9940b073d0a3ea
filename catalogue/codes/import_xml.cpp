// Product codes from the 百望 XML export (see import_xml.h).
#include "catalogue/codes/import_xml.h"

#include "catalogue/codes/spxx_store.h"
#include "core/errors.h"

namespace codes {

namespace {
// The attributes a record is read from, in this order.
enum { MC, SL, GGXH, JLDW, DJ, SPFLBM, JM, SYYHBZ, SLLX, YHZC };
// The enum value is what doc.value is given, so this list has to stay in the enum's order: SPFLBM
// is 5 and names[5] is "SPFLBM".
const QStringList &attribute_names()
{
    static const QStringList names{QStringLiteral("MC"),     QStringLiteral("SL"),   QStringLiteral("GGXH"),
                                   QStringLiteral("JLDW"),   QStringLiteral("DJ"),   QStringLiteral("SPFLBM"),
                                   QStringLiteral("JM"),     QStringLiteral("SYYHBZ"), QStringLiteral("SLLX"),
                                   QStringLiteral("YHZC")};
    return names;
}
} // namespace

std::optional<imports::bwxml::Document> read_bw_xml(const QString &text, QString *error)
{
    auto doc = imports::bwxml::read(text, QStringLiteral("SPXX"), attribute_names(), error);
    // A document without any SPXX group counts as having no product codes, the same as one that
    // failed to parse.
    if (!doc || doc->lists.isEmpty())
        return std::nullopt;
    return doc;
}

void insert_bw_rows(SystemDb &db, const imports::bwxml::Document &doc, const imports::Progress &progress)
{
    spxx::EntryInserter inserter(db);
    spxx::AllbmLookup allbm(db);
    imports::ProgressCount count(progress);
    doc.for_each_record([&](const imports::bwxml::Row &row) {
        // number counts every Row, including those passed over, and goes into the error prefix
        // beside the Row's line.
        const qint64 number = count.step();
        const auto v = [&](int attribute) { return doc.value(row, attribute); };
        const QStringView code = v(SPFLBM);
        if (code.isEmpty())
            return;
        // The prefix is built only when an error is thrown.
        const auto where = [&] { return QStringLiteral("第 %1 条记录（第 %2 行）：").arg(number).arg(row.line); };
        std::optional<QString> shortName;
        try {
            shortName = allbm.short_name(code);
        } catch (const AppError &e) {
            throw AppError(where() + e.message());
        }
        // Unlike the text import, there is no fallback short name here: a code unknown to ALLBM
        // aborts the import.
        if (!shortName)
            throw AppError(where() + QStringLiteral("税收分类编码“%1”不在国家税收分类编码表中。").arg(code));
        try {
            // The code is stored as read, without the padding to 19 characters that the text
            // import applies.
            inserter.insert(spxx::EntryView{v(MC), v(SL), v(GGXH), v(JLDW), v(DJ), code, *shortName, v(JM),
                                            v(SYYHBZ), v(SLLX), v(YHZC)});
        } catch (const AppError &error) {
            throw AppError(where() + error.message());
        }
    });
    count.finish();
}

} // namespace codes
