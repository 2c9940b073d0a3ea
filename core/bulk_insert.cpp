// Rows through one prepared SQLite statement (see bulk_insert.h).
#include "core/bulk_insert.h"

#include "core/errors.h"
#include "core/paths.h"

#include <QSqlDriver>
#include <QVariant>

#include <sqlite3.h>

namespace {
[[noreturn]] void fail(sqlite3 *db)
{
    throw AppError(QStringLiteral("数据库操作失败：%1").arg(QString::fromUtf8(sqlite3_errmsg(db))));
}
} // namespace

BulkInsert::BulkInsert(SystemDb &db, const char *sql)
{
    const QVariant handle = db.db().driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        throw AppError(QStringLiteral("数据库操作失败：不是 SQLite 数据库连接"));
    m_db = *static_cast<sqlite3 *const *>(handle.constData());
    if (!m_db)
        throw AppError(QStringLiteral("数据库操作失败：数据库连接已关闭"));
    if (sqlite3_prepare_v2(m_db, sql, -1, &m_statement, nullptr) != SQLITE_OK)
        fail(m_db);
}

BulkInsert::~BulkInsert()
{
    sqlite3_finalize(m_statement);
}

void BulkInsert::run(std::initializer_list<QStringView> values)
{
    static const char16_t empty = 0;
    int i = 0;
    for (QStringView v : values) {
        // SQLITE_STATIC: the text outlives the step below, after which the binding is reset.
        const void *text = v.data() ? static_cast<const void *>(v.data()) : static_cast<const void *>(&empty);
        sqlite3_bind_text16(m_statement, ++i, text, int(v.size() * sizeof(QChar)), SQLITE_STATIC);
    }
    if (sqlite3_step(m_statement) != SQLITE_DONE) {
        const QString message = QString::fromUtf8(sqlite3_errmsg(m_db));
        sqlite3_reset(m_statement);
        throw AppError(QStringLiteral("数据库操作失败：%1").arg(message));
    }
    sqlite3_reset(m_statement);
}
