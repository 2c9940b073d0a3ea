// One statement through Qt's query layer (see sql_query.h).
#include "core/sql_query.h"

#include "core/errors.h"
#include "core/system_db.h"

#include <QSqlError>

namespace sqlq {

void fail(const QSqlQuery &query)
{
    const QSqlError error = query.lastError();
    throw DbError(QStringLiteral("数据库操作失败：%1").arg(error.text()), library_text(error));
}

QSqlQuery prepared(SystemDb &db, const char *sql)
{
    QSqlQuery q(db.db());
    q.setForwardOnly(true);
    if (!q.prepare(QString::fromUtf8(sql)))
        fail(q);
    return q;
}

void run(QSqlQuery &query)
{
    if (!query.exec())
        fail(query);
}

QVector<int> columns(const QSqlRecord &record, std::initializer_list<const char *> names, const QString &table)
{
    QVector<int> positions;
    positions.reserve(int(names.size()));
    for (const char *name : names) {
        const int at = record.indexOf(QLatin1String(name));
        if (at < 0)
            throw AppError(QStringLiteral("%1 缺少列 %2").arg(table, QLatin1String(name)));
        positions << at;
    }
    return positions;
}

bool any_row(QSqlQuery &query)
{
    run(query);
    const bool found = query.next();
    if (!found && query.lastError().isValid())
        fail(query);
    return found;
}

} // namespace sqlq
