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

namespace {

// Appends the UTF-8 form of a text without surrogates, as SQLite's own conversion writes it.
void append_utf8(std::string &out, QStringView text)
{
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | (c >> 6));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xE0 | (c >> 12));
            out += char(0x80 | ((c >> 6) & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
}

bool has_surrogate(QStringView text)
{
    for (const QChar ch : text)
        if (ch.isSurrogate())
            return true;
    return false;
}

} // namespace

void BulkInsert::run(std::initializer_list<QStringView> values)
{
    // The database keeps its texts in UTF-8: a value bound as UTF-16 is converted by SQLite
    // into memory of its own at every step. The values are encoded here instead, into one
    // buffer kept from row to row, and bound in place. A value with a surrogate is left to
    // SQLite, whose reading of a broken pair this must not change.
    static const char16_t empty = 0;
    m_utf8.clear();
    m_spans.clear();
    for (QStringView v : values) {
        if (has_surrogate(v)) {
            m_spans.push_back({-1, 0});
            continue;
        }
        const size_t start = m_utf8.size();
        append_utf8(m_utf8, v);
        m_spans.push_back({int(start), int(m_utf8.size() - start)});
    }
    int i = 0;
    for (QStringView v : values) {
        // SQLITE_STATIC: the text outlives the step below, after which the binding is reset.
        const Span span = m_spans[size_t(i)];
        if (span.start >= 0) {
            sqlite3_bind_text(m_statement, ++i, m_utf8.data() + span.start, span.size, SQLITE_STATIC);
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
