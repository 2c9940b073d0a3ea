#include "catalogue/codes/code_changes.h"

#include "core/helpers.h"
#include "core/system_db.h"

#include <QSqlRecord>
#include <QVariant>

#include <optional>

namespace codes {

namespace {

// Runs the writes of one change in a transaction on a connection of its own; `write` commits,
// and the connection rolls back what is not committed when `write` throws or returns early.
template <typename Write> auto in_transaction(Write write)
{
    auto db = open_system_db();
    db->begin();
    return write(*db);
}

} // namespace

SaveResult save_code(const SaveRequest &request, const ConfirmUpdate &confirmUpdate)
{
    spxx::Entry entry = request.typed;
    entry.MC = entry.MC.trimmed();
    SaveResult result{SaveOutcome::Saved, entry.MC};
    if (entry.MC.isEmpty())
        return {SaveOutcome::EmptyName, entry.MC};
    if (entry.SSFLBM.isEmpty())
        return {SaveOutcome::EmptyCode, entry.MC};
    entry.JM = get_acronym(entry.MC);

    // The key of an update; none means a new entry.
    std::optional<QString> key;
    if (request.mode == SaveMode::Modify) {
        key = request.key;
    } else {
        const int existing = count_named(entry.MC);
        if (existing > 0) {
            if (!confirmUpdate || !confirmUpdate(entry.MC, existing))
                return {SaveOutcome::Cancelled, entry.MC};
            key = entry.MC;
        }
    }

    return in_transaction([&](SystemDb &db) -> SaveResult {
        const std::optional<QSqlRecord> national = spxx::lookup_allbm(db, entry.SSFLBM);
        if (!national)
            return {SaveOutcome::CodeRejected, entry.MC};
        entry.BMJC = national->value(spxx::ALLBM_SHORT_NAME).toString();
        if (key) {
            result.changed = spxx::update(db, *key, entry);
            if (result.changed == 0)
                return {SaveOutcome::NotFound, entry.MC};
        } else {
            spxx::insert(db, entry);
            result.changed = 1;
        }
        db.commit();
        return result;
    });
}

int count_named(const QString &name)
{
    auto db = open_system_db();
    return spxx::select_by_name(*db, name).size();
}

void delete_named(const QString &name)
{
    in_transaction([&](SystemDb &db) {
        spxx::delete_by_name(db, name);
        db.commit();
    });
}

void delete_every_code()
{
    in_transaction([](SystemDb &db) {
        spxx::delete_all(db);
        db.commit();
    });
}

} // namespace codes
