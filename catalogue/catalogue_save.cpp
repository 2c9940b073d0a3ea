// The save of one named catalogue entry (see catalogue_save.h).
#include "catalogue/catalogue_save.h"

#include "core/system_db.h"

#include <optional>

namespace catalogue {

QString DialogMode::text() const
{
    switch (kind) {
    case Add:
        return QStringLiteral("add");
    case Modify:
        return QStringLiteral("modify");
    case None:
        break;
    }
    return QString();
}

SaveResult save_named(const DialogMode &mode, const QString &name, const ConfirmUpdate &confirmUpdate,
                      const NamedWrites &writes)
{
    if (mode.kind == DialogMode::None)
        return {SaveOutcome::Cancelled, name};
    auto db = open_system_db();
    // The key of an update; none means a new entry.
    std::optional<QString> key;
    if (mode.kind == DialogMode::Modify) {
        key = mode.key;
    } else if (const int existing = writes.count(*db, name); existing > 0) {
        if (!confirmUpdate || !confirmUpdate(name, existing))
            return {SaveOutcome::Cancelled, name};
        key = name;
    }

    // The connection rolls back what is not committed when a statement throws or the save ends
    // early.
    db->begin();
    if (writes.accept && !writes.accept(*db))
        return {SaveOutcome::CodeRejected, name};
    if (!key)
        writes.insert(*db);
    else if (writes.update(*db, *key) == 0)
        return {SaveOutcome::NotFound, name};
    db->commit();
    return {SaveOutcome::Saved, name};
}

} // namespace catalogue
