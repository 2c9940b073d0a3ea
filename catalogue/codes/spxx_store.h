#pragma once
// The statements on the product-code tables SPXX and ALLBM. Each function runs on a connection
// that its caller opened (open_system_db), fetches every row before it returns, and throws
// AppError with the database's text when a statement fails. Writers run inside the caller's
// transaction: the caller begins, commits, and rolls back on an error.

#include "core/brannic_export.h"
#include "core/bulk_insert.h"

#include <QHash>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVector>

#include <functional>
#include <optional>

class SystemDb;

namespace spxx {

// One SPXX row. NULL reads as empty text.
struct Entry
{
    QString MC;     // name: the key of lookups, updates and deletions; not unique
    QString SL;     // tax rate
    QString GGXH;   // specification and model
    QString JLDW;   // unit
    QString DJ;     // unit price
    QString SSFLBM; // 19-digit tax classification code
    QString BMJC;   // short name of the code (fourth column of its ALLBM row)
    QString JM;     // acronym of the name (never shown)
    QString YHZCLX; // preferential-policy type
    QString LSLBS;  // zero-rate flag
    QString YHZC;   // preferential-policy text

    // The ten fields the product-code table shows, in its column order (JM left out).
    QStringList shown() const;
    bool operator==(const Entry &o) const;
};
using Entries = QVector<Entry>;

// Every entry, in table order: "SELECT * FROM SPXX".
BRANNIC_EXPORT Entries select_all(SystemDb &db);
// The same entries handed to `take` one by one as they are fetched; on a failure some may have
// been handed over already.
BRANNIC_EXPORT void select_all_each(SystemDb &db, const std::function<void(Entry &&)> &take);
// The entries whose MC equals `name` exactly (case and blanks count).
BRANNIC_EXPORT Entries select_by_name(SystemDb &db, const QString &name);
// The entries whose MC matches "%", text, "%" by LIKE; "%" and "_" in the text act as wildcards
// and ASCII letters match in either case.
BRANNIC_EXPORT Entries search_like(SystemDb &db, const QString &text);

BRANNIC_EXPORT void insert(SystemDb &db, const Entry &entry);
// Sets every column of every entry whose MC equals `key`; returns the number of entries changed.
BRANNIC_EXPORT int update(SystemDb &db, const QString &key, const Entry &entry);
BRANNIC_EXPORT void delete_by_name(SystemDb &db, const QString &name);
BRANNIC_EXPORT void delete_all(SystemDb &db);

// Position of the short name among the columns of an ALLBM row.
inline constexpr int ALLBM_SHORT_NAME = 3;

// A code as ALLBM compares it: blanks around it ignored, then ASCII digits only and within a
// signed 64-bit integer; anything else is no national code.
BRANNIC_EXPORT std::optional<qint64> code_as_number(QStringView code);

// The first ALLBM row whose SPBM19 equals the code (stored as text or as an integer), or none
// when the code is no national tax classification code.
BRANNIC_EXPORT std::optional<QSqlRecord> lookup_allbm(SystemDb &db, const QString &code);

// Whether SPXX holds an entry: the first row of "SELECT * FROM SPXX" (the imports).
BRANNIC_EXPORT bool has_rows(SystemDb &db);

// Many inserts in one transaction through one prepared statement (the imports); the statement
// is the one insert() runs. Lives no longer than the connection it was made on.
// One entry's values as views, for the imports, which form them without copying.
struct EntryView
{
    QStringView MC, SL, GGXH, JLDW, DJ, SSFLBM, BMJC, JM, YHZCLX, LSLBS, YHZC;
};

class BRANNIC_EXPORT EntryInserter
{
public:
    explicit EntryInserter(SystemDb &db);
    void insert(const Entry &entry);
    void insert(const EntryView &entry);

private:
    BulkInsert m_insert;
};

// The short names of many codes in one run (the imports). The national code table is read once,
// on the first look-up ("SELECT * FROM ALLBM"), and each code then costs a hash look-up: one
// statement per code would scan the whole table for every record. The answer is the one that
// lookup_allbm gives: the fourth column of the first row (in table order) whose SPBM19 is the
// code as an integer, or as the integer's decimal text, or a real of exactly that value; a code
// that is no number finds nothing. ALLBM is never written, so the table read stays right for
// the life of the object.
class BRANNIC_EXPORT AllbmLookup
{
public:
    explicit AllbmLookup(SystemDb &db);
    // The short name for the code, or none. Throws AppError when ALLBM cannot be read (also for
    // a code that is no number, so a missing table is reported alike).
    std::optional<QString> short_name(QStringView code);

private:
    void load();

    SystemDb &m_db;
    bool m_loaded = false;
    QHash<qint64, QString> m_names;
};

} // namespace spxx
