#pragma once
// The database part that both catalogue imports (buyers and product codes, each from either
// export file) share: ask whether to clear or append when the table holds rows, then the
// clearing and every insert in one transaction, committed once, rolled back on any failure.

#include "core/brannic_export.h"

#include <functional>

class SystemDb;

namespace importproc {

// The user's answer to the clear-or-append question.
enum class Choice { Clear, Append, Cancel };

// What an import writes into: the table's emptiness test, its clearing, and the writing of the
// records the file gave. Each throws AppError when a statement fails; `write` also throws at
// a record that cannot be written, with a text that names the record.
struct Target
{
    std::function<bool(SystemDb &)> has_rows;
    std::function<void(SystemDb &)> clear;
    std::function<void(SystemDb &)> write;
};

// Opens System.db and runs the import on that one connection: when the table holds a row,
// `ask` chooses (it is not called for an empty table); Cancel ends with nothing written and
// returns false. Otherwise the clearing (Clear) and the writing run in one transaction, which
// is committed; returns true. Throws AppError on any failure, the connection then rolled back
// (a clearing included) and closed; the connection is closed before it returns either way.
BRANNIC_EXPORT bool write_records(const Target &target, const std::function<Choice()> &ask);

} // namespace importproc
