#pragma once
// Running one statement through Qt's query layer the way every store does: prepared with bound
// values, rows fetched forward only, and every failure thrown as AppError with the database's
// text.

#include "core/brannic_export.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVector>
#include <initializer_list>

class SystemDb;

namespace sqlq {

// Throws DbError "数据库操作失败：" and the query's error text.
[[noreturn]] BRANNIC_EXPORT void fail(const QSqlQuery &query);

// The statement prepared forward-only on the connection; throws when it cannot be prepared.
BRANNIC_EXPORT QSqlQuery prepared(SystemDb &db, const char *sql);

// Executes a prepared statement; throws when it fails.
BRANNIC_EXPORT void run(QSqlQuery &query);

// The positions of the named columns in a result, in the order given; throws AppError naming
// the table (`table`, e.g. "购买方表 KHXX") and the first column it lacks.
BRANNIC_EXPORT QVector<int> columns(const QSqlRecord &record, std::initializer_list<const char *> names,
                                    const QString &table);

// Whether the statement (a select, prepared) gives at least one row; throws when it fails.
BRANNIC_EXPORT bool any_row(QSqlQuery &query);

} // namespace sqlq
