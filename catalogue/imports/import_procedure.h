#pragma once
// The database part that both catalogue imports (buyers and product codes, each from either
// export file) share: ask whether to clear or append when the table holds rows, then the
// clearing and every insert in one transaction, committed once, rolled back on any failure.

#include "core/brannic_export.h"

#include <QtGlobal>
#include <functional>

class SystemDb;

namespace imports {

// The user's answer to the clear-or-append question.
enum class Choice { Clear, Append, Cancel };

// Told, while the records are written, how many of them have been gone through (written or
// passed over); called now and then, not for every record, and with the total at the end.
using Progress = std::function<void(qint64 done)>;

// A writer's count of the records it has gone through, told to its Progress (when it has one)
// every 256 records and once more at the end.
class ProgressCount
{
public:
    explicit ProgressCount(const Progress &progress) : m_progress(progress) {}
    // One more record gone through; returns its number (from 1).
    qint64 step()
    {
        if (++m_done % 256 == 0 && m_progress)
            m_progress(m_done);
        return m_done;
    }
    // Every record gone through.
    void finish() const
    {
        if (m_progress)
            m_progress(m_done);
    }

private:
    const Progress &m_progress;
    qint64 m_done = 0;
};

// What an import writes into: the table's emptiness test, its clearing, and the writing of the
// records the file gave, which tells its progress when it is given a Progress. Each throws
// AppError when a statement fails; `write` also throws at a record that cannot be written, with
// a text that names the record.
struct Target
{
    std::function<bool(SystemDb &)> has_rows;
    std::function<void(SystemDb &)> clear;
    std::function<void(SystemDb &, const Progress &)> write;
    qint64 records = 0; // how many records `write` goes through: the scale of its progress (0: it
                        // tells none)
};

// Opens System.db and runs the import on that one connection: when the table holds a row,
// `ask` chooses (it is not called for an empty table); Cancel ends with nothing written and
// returns false. Otherwise the clearing (Clear) and the writing run in one transaction, which
// is committed; returns true. `progress`, when given, is handed to the writing. Throws AppError
// on any failure, the connection then rolled back (a clearing included) and closed; the
// connection is closed before it returns either way.
BRANNIC_EXPORT bool write_records(const Target &target, const std::function<Choice()> &ask,
                                  const Progress &progress = {});

} // namespace imports
