// Changes to the buyer catalogue (see buyer_save.h).
#include "catalogue/buyers/buyer_save.h"

#include "core/errors.h"
#include "core/helpers.h"
#include "core/system_db.h"

namespace buyers {

// Fields go in the Buyer's order BM, MC, JM, SH, DZDH, YHZH, YX, BZ; JM is derived from the
// trimmed name, so "  甲公司 " and "甲公司" give the same acronym.
khxx::Buyer record(const Fields &fields)
{
    const QString name = fields.name.trimmed();
    return {QString(QLatin1String("")), name, get_acronym(name), fields.sh.trimmed(), fields.dzdh, fields.yhzh,
            fields.yx, fields.bz};
}

catalogue::SaveResult save_buyer(const SaveRequest &request, const catalogue::ConfirmUpdate &confirmUpdate)
{
    using catalogue::SaveOutcome;
    const khxx::Buyer buyer = record(request.typed);
    // Tested on trimmed values, so a name of only blanks counts as empty.
    if (buyer.MC.isEmpty())
        return {SaveOutcome::EmptyName, buyer.MC};
    if (buyer.SH.isEmpty())
        return {SaveOutcome::EmptyTaxNumber, buyer.MC};
    // Modify rewrites the rows found by the request's key, name included; Add goes through
    // update_by_name only for rows that already carry this name.
    const bool modify = request.mode.kind == catalogue::DialogMode::Modify;
    return catalogue::save_named(request.mode, buyer.MC, confirmUpdate,
                                 {khxx::count_by_name, {},
                                  [&buyer, modify](SystemDb &db, const QString &key) {
                                      return modify ? khxx::modify_by_name(db, key, buyer)
                                                    : khxx::update_by_name(db, key, buyer);
                                  },
                                  [&buyer](SystemDb &db) { khxx::insert(db, buyer); }});
}

QString export_failure_text(const std::exception &error)
{
    // Database failures show only the library's message; anything else goes through error_text.
    if (const auto *db = dynamic_cast<const DbError *>(&error))
        return db->library_text();
    return error_text(error);
}


int count_named(const QString &name)
{
    auto db = open_system_db();
    return khxx::count_by_name(*db, name);
}

void delete_named(const QString &name)
{
    // The connection rolls back what is not committed when a statement throws.
    auto db = open_system_db();
    db->begin();
    khxx::delete_by_name(*db, name);
    db->commit();
}

void save_gmf(const QString &kh_mc, const QString &kh_sh, const QString &kh_dz, const QString &kh_zh)
{
    auto db = open_system_db();
    // begin and commit bracket the write, so a throwing statement leaves the transaction
    // uncommitted.
    db->begin();
    khxx::save_gmf(*db, kh_mc, kh_sh, kh_dz, kh_zh);
    db->commit();
}

} // namespace buyers
