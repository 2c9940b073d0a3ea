// The catalogue lookup lists (see lookup_lists.h).
#include "catalogue/codes/lookup_lists.h"

#include "core/errors.h"
#include "core/state.h"
#include "core/system_db.h"

#include <QMutex>
#include <QMutexLocker>

namespace {

// Guards the current lists against a reader thread that copies them while the GUI thread
// replaces them.
QMutex &lists_mutex()
{
    static QMutex m;
    return m;
}

// The current lists. They are kept here and copied from here; the module variables get each
// new unit as well (the same shared lists), for code that looks at the module state; nothing
// here reads them back.
CatalogueCopy &current_lists()
{
    static CatalogueCopy lists;
    return lists;
}

} // namespace

CatalogueCopy catalogue_copy()
{
    QMutexLocker lock(&lists_mutex());
    return current_lists();
}

void publish_catalogue(const QStringList &names, const QStringList &codes)
{
    Q_ASSERT(names.size() == codes.size());
    QMutexLocker lock(&lists_mutex());
    current_lists() = CatalogueCopy{names, codes, int(names.size())};
    mod::bianma_name = names;
    mod::bianma_code = codes;
    mod::num_bianma = names.size();
}

namespace {

CatalogueCopy lists_of(const spxx::Entries &entries)
{
    CatalogueCopy lists;
    lists.names.reserve(entries.size());
    lists.codes.reserve(entries.size());
    for (const spxx::Entry &e : entries) {
        lists.names << e.MC;
        lists.codes << e.SSFLBM;
    }
    lists.count = lists.names.size();
    return lists;
}

} // namespace

CatalogueCopy read_catalogue()
{
    auto db = open_system_db();
    return lists_of(spxx::select_all(*db));
}

void reload_catalogue()
{
    const CatalogueCopy lists = read_catalogue();
    publish_catalogue(lists.names, lists.codes);
}

void re_read_bianma_data()
{
    try {
        reload_catalogue();
    } catch (const AppError &e) {
        // The lists that were current stay current.
        qWarning("catalogue lookup lists not reloaded: %s", e.what());
    }
}
