// The shared database part of the catalogue imports (see import_procedure.h).
#include "catalogue/imports/import_procedure.h"

#include "core/system_db.h"

namespace imports {

bool write_records(const Target &target, const std::function<Choice()> &ask, const Progress &progress)
{
    auto db = open_system_db();
    Choice choice = Choice::Append;
    if (target.has_rows(*db))
        choice = ask();
    if (choice == Choice::Cancel)
        return false;
    db->begin();
    if (choice == Choice::Clear)
        target.clear(*db);
    target.write(*db, progress);
    db->commit();
    return true;
}

} // namespace imports
