#include "catalogue/codes/spxx_store.h"

#include "core/bulk_insert.h"
#include "core/errors.h"
#include "core/sql_query.h"
#include "core/system_db.h"

#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QVariant>

#include <sqlite3.h>

#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace spxx {

namespace {

const char *const INSERT_SQL =
    "INSERT INTO SPXX (MC,SL,GGXH,JLDW,DJ,SSFLBM,BMJC,JM,YHZCLX,LSLBS,YHZC) VALUES (?,?,?,?,?,?,?,?,?,?,?)";
const char *const UPDATE_SQL =
    "UPDATE SPXX set MC=?,SL=?,GGXH=?,JLDW=?,DJ=?,SSFLBM=?,BMJC=?,JM=?,YHZCLX=?,LSLBS=?,YHZC=? where MC=?";

using sqlq::prepared;
using sqlq::run;

// Texts of one column as the rows give them, a text that comes again shared with the row that
// gave it first: a catalogue repeats its tax rates, units, short names and empty fields on most of
// its rows, and a large catalogue read into as many texts as it has values would be several
// times as large (and slow to make, for the fresh memory each one takes). A small table of recent
// values keyed by their stored bytes finds them; equal bytes always read as equal text.
class ColumnTexts
{
public:
    // The value of the column in the statement's current row, read as Qt's SQLite driver reads
    // it and turned to text as QVariant::toString() turns it: NULL as null text, an integer or
    // a real as its number, text as stored.
    QString read(sqlite3_stmt *statement, int column)
    {
        switch (sqlite3_column_type(statement, column)) {
        case SQLITE_NULL:
            return QString();
        case SQLITE_INTEGER:
            return QVariant(qlonglong(sqlite3_column_int64(statement, column))).toString();
        case SQLITE_FLOAT:
            return QVariant(sqlite3_column_double(statement, column)).toString();
        case SQLITE_BLOB:
            return QVariant(QByteArray(static_cast<const char *>(sqlite3_column_blob(statement, column)),
                                       sqlite3_column_bytes(statement, column)))
                .toString();
        default:
            break;
        }
        const char *bytes = reinterpret_cast<const char *>(sqlite3_column_text(statement, column));
        const int size = sqlite3_column_bytes(statement, column);
        if (size > KEY_BYTES)
            return decode(statement, column, bytes, size);
        Slot &slot = m_slots[qHashBits(bytes, size_t(size)) % SLOTS];
        if (slot.size == size && std::memcmp(slot.bytes, bytes, size_t(size)) == 0)
            return slot.text;
        // The bytes are kept before the decoding, which may replace them.
        std::memcpy(slot.bytes, bytes, size_t(size));
        slot.size = size;
        slot.text = decode(statement, column, bytes, size);
        return slot.text;
    }

private:
    static constexpr int KEY_BYTES = 48;
    static constexpr int SLOTS = 64;

    // ASCII as it is; anything else through SQLite's own UTF-16 form, as the driver reads it.
    static QString decode(sqlite3_stmt *statement, int column, const char *bytes, int size)
    {
        bool ascii = true;
        for (int i = 0; i < size && ascii; ++i)
            ascii = static_cast<unsigned char>(bytes[i]) < 0x80;
        if (ascii)
            return QString::fromLatin1(bytes, size);
        const auto *text = static_cast<const QChar *>(sqlite3_column_text16(statement, column));
        return QString(text, sqlite3_column_bytes16(statement, column) / int(sizeof(QChar)));
    }

    struct Slot
    {
        int size = -1;
        char bytes[KEY_BYTES];
        QString text;
    };
    std::vector<Slot> m_slots = std::vector<Slot>(SLOTS);
};

using Statement = std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)>;

[[noreturn]] void fail(sqlite3 *db)
{
    const QString text = QString::fromUtf8(sqlite3_errmsg(db));
    throw DbError(QStringLiteral("数据库操作失败：%1").arg(text), text);
}

// Runs a select on SPXX (with the text bound to its one placeholder, when given) and hands its
// entries over one by one. The rows go past Qt's query layer, which costs a variant and a copy
// per value: a start-up reads hundreds of thousands of them. Column positions are looked up once
// by name; a result without one of them fails before any entry is handed out.
void fetch_each(SystemDb &db, const char *sql, const QString *bound, const std::function<void(Entry &&)> &take)
{
    sqlite3 *const connection = sqlite_handle(db);
    sqlite3_stmt *prepared = nullptr;
    if (sqlite3_prepare_v2(connection, sql, -1, &prepared, nullptr) != SQLITE_OK)
        fail(connection);
    const Statement statement(prepared, &sqlite3_finalize);
    if (bound
        && sqlite3_bind_text16(prepared, 1, bound->utf16(), int(bound->size() * sizeof(QChar)), SQLITE_TRANSIENT)
               != SQLITE_OK)
        fail(connection);
    QSqlRecord record;
    for (int i = 0; i < sqlite3_column_count(prepared); ++i)
        record.append(QSqlField(QString::fromUtf8(sqlite3_column_name(prepared, i))));
    const QVector<int> pos = sqlq::columns(record, {"MC", "SL", "GGXH", "JLDW", "DJ", "SSFLBM", "BMJC", "JM",
                                                    "YHZCLX", "LSLBS", "YHZC"},
                                           QStringLiteral("商品编码表 SPXX"));
    ColumnTexts texts[11];
    for (;;) {
        const int step = sqlite3_step(prepared);
        if (step == SQLITE_DONE)
            break;
        if (step != SQLITE_ROW)
            fail(connection);
        Entry e;
        QString *fields[] = {&e.MC, &e.SL, &e.GGXH, &e.JLDW, &e.DJ, &e.SSFLBM,
                             &e.BMJC, &e.JM, &e.YHZCLX, &e.LSLBS, &e.YHZC};
        for (int i = 0; i < 11; ++i)
            *fields[i] = texts[i].read(prepared, pos[i]);
        take(std::move(e));
    }
}

Entries fetch(SystemDb &db, const char *sql, const QString *bound = nullptr)
{
    Entries out;
    fetch_each(db, sql, bound, [&out](Entry &&e) { out.append(std::move(e)); });
    return out;
}

void bind_entry(QSqlQuery &q, const Entry &e)
{
    for (const QString *v : {&e.MC, &e.SL, &e.GGXH, &e.JLDW, &e.DJ, &e.SSFLBM, &e.BMJC, &e.JM, &e.YHZCLX,
                             &e.LSLBS, &e.YHZC})
        q.addBindValue(*v);
}

} // namespace

QStringList Entry::shown() const
{
    return {MC, SL, GGXH, JLDW, DJ, SSFLBM, BMJC, YHZCLX, LSLBS, YHZC};
}

bool Entry::operator==(const Entry &o) const
{
    return MC == o.MC && SL == o.SL && GGXH == o.GGXH && JLDW == o.JLDW && DJ == o.DJ && SSFLBM == o.SSFLBM
           && BMJC == o.BMJC && JM == o.JM && YHZCLX == o.YHZCLX && LSLBS == o.LSLBS && YHZC == o.YHZC;
}

Entries select_all(SystemDb &db)
{
    return fetch(db, "SELECT * FROM SPXX");
}

void select_all_each(SystemDb &db, const std::function<void(Entry &&)> &take)
{
    fetch_each(db, "SELECT * FROM SPXX", nullptr, take);
}

Entries select_by_name(SystemDb &db, const QString &name)
{
    return fetch(db, "SELECT * FROM SPXX WHERE MC=?", &name);
}

Entries search_like(SystemDb &db, const QString &text)
{
    const QString pattern = QStringLiteral("%") + text + QStringLiteral("%");
    return fetch(db, "SELECT * FROM SPXX WHERE MC LIKE ?", &pattern);
}

void insert(SystemDb &db, const Entry &entry)
{
    QSqlQuery q = prepared(db, INSERT_SQL);
    bind_entry(q, entry);
    run(q);
}

int update(SystemDb &db, const QString &key, const Entry &entry)
{
    QSqlQuery q = prepared(db, UPDATE_SQL);
    bind_entry(q, entry);
    q.addBindValue(key);
    run(q);
    return q.numRowsAffected();
}

void delete_by_name(SystemDb &db, const QString &name)
{
    QSqlQuery q = prepared(db, "DELETE FROM SPXX WHERE MC=?");
    q.addBindValue(name);
    run(q);
}

void delete_all(SystemDb &db)
{
    QSqlQuery q = prepared(db, "DELETE from SPXX");
    run(q);
}

std::optional<qint64> code_as_number(QStringView code)
{
    const QStringView digits = code.trimmed();
    if (digits.isEmpty())
        return std::nullopt;
    qint64 value = 0;
    for (QChar ch : digits) {
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
            return std::nullopt;
        const int d = ch.unicode() - '0';
        if (value > (std::numeric_limits<qint64>::max() - d) / 10)
            return std::nullopt;
        value = value * 10 + d;
    }
    return value;
}

std::optional<QSqlRecord> lookup_allbm(SystemDb &db, const QString &code)
{
    const std::optional<qint64> number = code_as_number(code);
    // The integer matches a code stored as an integer and, through the column's text affinity,
    // one stored as text; the second form covers a column declared without a type.
    QSqlQuery q = prepared(db, "SELECT * FROM ALLBM WHERE SPBM19=? OR SPBM19=?");
    // A code that is no number still runs the statement, so a missing table is reported alike.
    q.addBindValue(number ? QVariant(*number) : QVariant(QVariant::LongLong));
    q.addBindValue(number ? QVariant(QString::number(*number)) : QVariant(QVariant::String));
    run(q);
    if (!number || !q.next()) {
        if (q.lastError().isValid())
            sqlq::fail(q);
        return std::nullopt;
    }
    return q.record();
}

bool has_rows(SystemDb &db)
{
    QSqlQuery q = prepared(db, "SELECT * FROM SPXX");
    return sqlq::any_row(q);
}

EntryInserter::EntryInserter(SystemDb &db)
    : m_insert(db, INSERT_SQL)
{
}

void EntryInserter::insert(const Entry &e)
{
    insert(EntryView{e.MC, e.SL, e.GGXH, e.JLDW, e.DJ, e.SSFLBM, e.BMJC, e.JM, e.YHZCLX, e.LSLBS, e.YHZC});
}

void EntryInserter::insert(const EntryView &e)
{
    m_insert.run({e.MC, e.SL, e.GGXH, e.JLDW, e.DJ, e.SSFLBM, e.BMJC, e.JM, e.YHZCLX, e.LSLBS, e.YHZC});
}

AllbmLookup::AllbmLookup(SystemDb &db)
    : m_db(db)
{
}

namespace {

// The integer that a stored SPBM19 equals under the comparison of the look-up statement, if any.
std::optional<qint64> stored_code(const QVariant &value)
{
    switch (value.userType()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
        return value.toLongLong();
    case QMetaType::Double: {
        const double d = value.toDouble();
        // Exactly an integer within the signed 64-bit range (2^63 itself is out).
        if (d >= 0 && d < 9223372036854775808.0 && d == double(qint64(d)))
            return qint64(d);
        return std::nullopt;
    }
    case QMetaType::QString: {
        // Text matches only the integer's own decimal text: no blanks, sign or leading zeros.
        const QString text = value.toString();
        const std::optional<qint64> n = code_as_number(text);
        if (n && QString::number(*n) == text)
            return n;
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

} // namespace

void AllbmLookup::load()
{
    QSqlQuery q = prepared(m_db, "SELECT * FROM ALLBM");
    run(q);
    const int code = q.record().indexOf(QStringLiteral("SPBM19"));
    if (code < 0)
        throw AppError(QStringLiteral("国家编码表 ALLBM 缺少列 SPBM19"));
    while (q.next()) {
        const std::optional<qint64> key = stored_code(q.value(code));
        if (key && !m_names.contains(*key))
            m_names.insert(*key, q.value(ALLBM_SHORT_NAME).toString());
    }
    if (q.lastError().isValid())
        sqlq::fail(q);
    m_loaded = true;
}

std::optional<QString> AllbmLookup::short_name(QStringView code)
{
    if (!m_loaded)
        load();
    const std::optional<qint64> number = code_as_number(code);
    if (!number)
        return std::nullopt;
    const auto found = m_names.constFind(*number);
    if (found == m_names.constEnd())
        return std::nullopt;
    return *found;
}

} // namespace spxx
