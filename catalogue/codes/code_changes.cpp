// Changes to the product-code catalogue (see code_changes.h).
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

// How many entries bear the name.
int entries_named(SystemDb &db, const QString &name)
{
    return spxx::select_by_name(db, name).size();
}

} // namespace

catalogue::SaveResult save_code(const SaveRequest &request, const catalogue::ConfirmUpdate &confirmUpdate)
{
    using catalogue::SaveOutcome;
    spxx::Entry entry = request.typed;
    entry.MC = entry.MC.trimmed();
    if (entry.MC.isEmpty())
        return {SaveOutcome::EmptyName, entry.MC};
    if (entry.SSFLBM.isEmpty())
        return {SaveOutcome::EmptyCode, entry.MC};
    entry.JM = get_acronym(entry.MC);

    return catalogue::save_named(
        request.mode, entry.MC, confirmUpdate,
        {entries_named,
         [&entry](SystemDb &db) {
             const std::optional<QSqlRecord> national = spxx::lookup_allbm(db, entry.SSFLBM);
             if (national)
                 entry.BMJC = national->value(spxx::ALLBM_SHORT_NAME).toString();
             return national.has_value();
         },
         [&entry](SystemDb &db, const QString &key) { return spxx::update(db, key, entry); },
         [&entry](SystemDb &db) { spxx::insert(db, entry); }});
}

int count_named(const QString &name)
{
    auto db = open_system_db();
    return entries_named(*db, name);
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
