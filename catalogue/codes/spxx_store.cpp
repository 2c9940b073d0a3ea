#include "catalogue/codes/spxx_store.h"

#include "core/errors.h"
#include "core/paths.h"
#include "core/sql_query.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <limits>

namespace spxx {

namespace {

const char *const INSERT_SQL =
    "INSERT INTO SPXX (MC,SL,GGXH,JLDW,DJ,SSFLBM,BMJC,JM,YHZCLX,LSLBS,YHZC) VALUES (?,?,?,?,?,?,?,?,?,?,?)";
const char *const UPDATE_SQL =
    "UPDATE SPXX set MC=?,SL=?,GGXH=?,JLDW=?,DJ=?,SSFLBM=?,BMJC=?,JM=?,YHZCLX=?,LSLBS=?,YHZC=? where MC=?";

using sqlq::fail;
using sqlq::prepared;
using sqlq::run;

// Column positions are looked up once per result by name; a result without one of them fails
// before any entry is handed out.
void fetch_each(QSqlQuery &q, const std::function<void(Entry &&)> &take)
{
    run(q);
    const QVector<int> pos = sqlq::columns(q.record(), {"MC", "SL", "GGXH", "JLDW", "DJ", "SSFLBM", "BMJC", "JM",
                                                        "YHZCLX", "LSLBS", "YHZC"},
                                           QStringLiteral("商品编码表 SPXX"));
    while (q.next()) {
        Entry e;
        QString *fields[] = {&e.MC, &e.SL, &e.GGXH, &e.JLDW, &e.DJ, &e.SSFLBM,
                             &e.BMJC, &e.JM, &e.YHZCLX, &e.LSLBS, &e.YHZC};
        for (int i = 0; i < 11; ++i)
            *fields[i] = q.value(pos[i]).toString();
        take(std::move(e));
    }
    if (q.lastError().isValid())
        fail(q);
}

Entries fetch(QSqlQuery &q)
{
    Entries out;
    fetch_each(q, [&out](Entry &&e) { out.append(std::move(e)); });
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
    QSqlQuery q = prepared(db, "SELECT * FROM SPXX");
    return fetch(q);
}

void select_all_each(SystemDb &db, const std::function<void(Entry &&)> &take)
{
    QSqlQuery q = prepared(db, "SELECT * FROM SPXX");
    fetch_each(q, take);
}

Entries select_by_name(SystemDb &db, const QString &name)
{
    QSqlQuery q = prepared(db, "SELECT * FROM SPXX WHERE MC=?");
    q.addBindValue(name);
    return fetch(q);
}

Entries search_like(SystemDb &db, const QString &text)
{
    QSqlQuery q = prepared(db, "SELECT * FROM SPXX WHERE MC LIKE ?");
    q.addBindValue(QStringLiteral("%") + text + QStringLiteral("%"));
    return fetch(q);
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
            fail(q);
        return std::nullopt;
    }
    return q.record();
}

bool has_entries(SystemDb &db)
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
        fail(q);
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
