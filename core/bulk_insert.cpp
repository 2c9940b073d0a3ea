// Rows through one prepared SQLite statement (see bulk_insert.h).
#include "core/bulk_insert.h"

#include "core/errors.h"
#include "core/system_db.h"

#include <QSqlDriver>
#include <QVariant>

#include <sqlite3.h>

#include <algorithm>

namespace {
[[noreturn]] void fail(sqlite3 *db)
{
    throw AppError(QStringLiteral("数据库操作失败：%1").arg(QString::fromUtf8(sqlite3_errmsg(db))));
}
} // namespace

sqlite3 *sqlite_handle(SystemDb &db)
{
    const QVariant handle = db.db().driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        throw AppError(QStringLiteral("数据库操作失败：不是 SQLite 数据库连接"));
    sqlite3 *connection = *static_cast<sqlite3 *const *>(handle.constData());
    if (!connection)
        throw AppError(QStringLiteral("数据库操作失败：数据库连接已关闭"));
    return connection;
}

BulkInsert::BulkInsert(SystemDb &db, const char *sql)
    : m_db(sqlite_handle(db))
{
    if (sqlite3_prepare_v2(m_db, sql, -1, &m_statement, nullptr) != SQLITE_OK)
        fail(m_db);
}

BulkInsert::~BulkInsert()
{
    sqlite3_finalize(m_statement);
}

namespace {

// Writes the UTF-8 form of a text at `out` (room for three bytes a character), as SQLite's own
// conversion writes it, and returns the end; null when the text holds a surrogate.
char *put_utf8(char *out, QStringView text)
{
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (c < 0x80) {
            *out++ = char(c);
        } else if (c < 0x800) {
            *out++ = char(0xC0 | (c >> 6));
            *out++ = char(0x80 | (c & 0x3F));
        } else if (c < 0xD800 || c > 0xDFFF) {
            *out++ = char(0xE0 | (c >> 12));
            *out++ = char(0x80 | ((c >> 6) & 0x3F));
            *out++ = char(0x80 | (c & 0x3F));
        } else {
            return nullptr;
        }
    }
    return out;
}

} // namespace

void BulkInsert::run(std::initializer_list<QStringView> values)
{
    // The database keeps its texts in UTF-8: a value bound as UTF-16 is converted by SQLite
    // into memory of its own at every step. The values are encoded here instead, into one
    // buffer kept from row to row, and bound in place. A value with a surrogate is left to
    // SQLite, whose reading of a broken pair this must not change.
    static const char16_t empty = 0;
    size_t room = 1; // never empty: a null pointer would bind NULL instead of empty text
    for (QStringView v : values)
        room += 3 * size_t(v.size());
    if (m_utf8.size() < room)
        m_utf8.resize(std::max(room, 2 * m_utf8.size()));
    m_spans.clear();
    char *const begin = m_utf8.data();
    char *at = begin;
    for (QStringView v : values) {
        char *end = put_utf8(at, v);
        if (!end) {
            m_spans.push_back({-1, 0});
            continue;
        }
        m_spans.push_back({int(at - begin), int(end - at)});
        at = end;
    }
    int i = 0;
    for (QStringView v : values) {
        // SQLITE_STATIC: the text outlives the step below, after which the binding is reset.
        const Span span = m_spans[size_t(i)];
        if (span.start >= 0) {
            sqlite3_bind_text(m_statement, ++i, begin + span.start, span.size, SQLITE_STATIC);
            continue;
        }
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
