#pragma once
// The per-user data folder and the openers of the database and the settings file.

#include "core/brannic_export.h"

#include <QSqlDatabase>
#include <QString>
#include <memory>

class QSettings;

// The folder Tolvex under APPDATA (or the generic config location when APPDATA is not set),
// created with its parents when missing. Joined with "/".
BRANNIC_EXPORT QString get_datapath();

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

// Kelvoconfig.ini in the data folder, INI format with UTF-8 text.
BRANNIC_EXPORT std::unique_ptr<QSettings> open_config_ini();

// Path of a file in the data folder.
BRANNIC_EXPORT QString datafile(const QString &name);
