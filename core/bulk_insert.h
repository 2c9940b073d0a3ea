#pragma once
// Many rows through one prepared statement of the SQLite library itself, on the connection of a
// SystemDb and inside the caller's transaction. Qt's query layer costs several microseconds a
// row; the catalogue imports write tens of thousands of rows at a time.

#include "core/brannic_export.h"

#include <QString>
#include <QStringView>
#include <initializer_list>
#include <vector>

class SystemDb;
struct sqlite3;
struct sqlite3_stmt;

// The SQLite connection beneath a SystemDb, for the statements that go past Qt's query layer.
// Throws AppError when the connection is no (open) SQLite connection.
BRANNIC_EXPORT sqlite3 *sqlite_handle(SystemDb &db);

class BRANNIC_EXPORT BulkInsert
{
public:
    // Prepares `sql` (placeholders "?") on the connection. Throws AppError when the connection
    // is no SQLite connection or the statement cannot be prepared (a missing table included).
    BulkInsert(SystemDb &db, const char *sql);
    ~BulkInsert();
    BulkInsert(const BulkInsert &) = delete;
    BulkInsert &operator=(const BulkInsert &) = delete;

    // Binds the values to the placeholders in order, each as text (a null one as empty text,
    // never NULL), and runs the statement once. Throws AppError with the database's text when
    // it fails. The object must go before its connection closes.
    void run(std::initializer_list<QStringView> values);

private:
    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_statement = nullptr;
    std::vector<char> m_utf8; // the values of the row being written, in UTF-8
    struct Span
    {
        int start; // in m_utf8; -1: bound as UTF-16
        int size;
    };
    std::vector<Span> m_spans;
};
