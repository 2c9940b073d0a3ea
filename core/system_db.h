#pragma once
// The connection to the database System.db in the per-user data folder, and the database
// library's own text of an error.

#include "core/brannic_export.h"

#include <QSqlDatabase>
#include <QString>
#include <memory>

class QSqlError;

// One connection to System.db, closed and removed when the object goes. Throws AppError when
// the file cannot be opened or created.
class BRANNIC_EXPORT SystemDb
{
public:
    SystemDb();
    ~SystemDb();
    SystemDb(const SystemDb &) = delete;
    SystemDb &operator=(const SystemDb &) = delete;

    QSqlDatabase &db() { return m_db; }
    // Starts a transaction; throws AppError when it cannot.
    void begin();
    // Commits; throws AppError when it cannot (the transaction is rolled back first).
    void commit();
    // Rolls back a transaction that is open; safe to call when none is.
    void rollback();

private:
    QString m_name;
    QSqlDatabase m_db;
    bool m_inTransaction = false;
};

BRANNIC_EXPORT std::unique_ptr<SystemDb> open_system_db();

namespace sqlq {

// The database library's own message of an error ("no such table: KHXX"); the Qt driver's text
// when the library gave none.
BRANNIC_EXPORT QString library_text(const QSqlError &error);

} // namespace sqlq
