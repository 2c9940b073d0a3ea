// The statements on KHXX (see khxx_store.h).
#include "catalogue/buyers/khxx_store.h"

#include "core/helpers.h"
#include "core/sql_query.h"
#include "core/system_db.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

namespace khxx {

namespace {

// Shared by insert() and Inserter, so both write the eight columns in this order; bind_all and
// Inserter::insert supply values in the same order.
const char *const INSERT_SQL = "INSERT INTO KHXX (BM,MC,JM,SH,DZDH,YHZH,YX,BZ) VALUES (?,?,?,?,?,?,?,?)";

using sqlq::fail;
using sqlq::prepared;
using sqlq::run;

// Gives the number of rows the statement changed: an update keyed by a name that two rows bear
// returns 2, one that matches no row returns 0.
int run_write(QSqlQuery &q)
{
    run(q);
    return q.numRowsAffected();
}

// Column positions are looked up once per result by name; a result without one of them fails
// before any buyer is handed out.
Buyers fetch(QSqlQuery &q)
{
    run(q);
    const QVector<int> pos =
        sqlq::columns(q.record(), {"BM", "MC", "JM", "SH", "DZDH", "YHZH", "YX", "BZ"}, QStringLiteral("购买方表 KHXX"));
    Buyers out;
    while (q.next()) {
        Buyer b;
        // Same order as the names passed to columns, so pos[i] is where field i sits in the
        // result; for example, pos[0] is BM's position.
        QString *fields[] = {&b.BM, &b.MC, &b.JM, &b.SH, &b.DZDH, &b.YHZH, &b.YX, &b.BZ};
        for (int i = 0; i < 8; ++i)
            *fields[i] = q.value(pos[i]).toString();
        out.append(std::move(b));
    }
    // next() also returns false when reading fails, so the error check keeps a broken read from
    // passing for the end of the rows with a partial list.
    if (q.lastError().isValid())
        fail(q);
    return out;
}

// Every value bound as text: an empty value is stored as empty text, never as NULL.
void bind_text(QSqlQuery &q, const QString &value)
{
    // A null QString, as in a default Buyer field, would bind as NULL; a non-null empty string
    // takes its place.
    q.addBindValue(value.isNull() ? QString(QLatin1String("")) : value);
}

void bind_all(QSqlQuery &q, const Buyer &b)
{
    for (const QString *v : {&b.BM, &b.MC, &b.JM, &b.SH, &b.DZDH, &b.YHZH, &b.YX, &b.BZ})
        bind_text(q, *v);
}

} // namespace

QStringList Buyer::shown() const
{
    // BM and JM are left out: the table shows six of the eight fields.
    return {MC, SH, DZDH, YHZH, YX, BZ};
}

bool Buyer::operator==(const Buyer &o) const
{
    return BM == o.BM && MC == o.MC && JM == o.JM && SH == o.SH && DZDH == o.DZDH && YHZH == o.YHZH && YX == o.YX
           && BZ == o.BZ;
}

Buyers select_all(SystemDb &db)
{
    QSqlQuery q = prepared(db, "SELECT * FROM KHXX");
    return fetch(q);
}

bool has_rows(SystemDb &db)
{
    QSqlQuery q = prepared(db, "SELECT * FROM KHXX");
    return sqlq::any_row(q);
}

Buyers search_like(SystemDb &db, const QString &word)
{
    QSqlQuery q = prepared(db, "SELECT * FROM KHXX WHERE MC LIKE ?");
    // The word is bound unchecked: an empty word gives "%%", which matches every row whose MC is
    // not NULL.
    q.addBindValue(QStringLiteral("%") + word + QStringLiteral("%"));
    return fetch(q);
}

int count_by_name(SystemDb &db, const QString &name)
{
    QSqlQuery q = prepared(db, "SELECT COUNT(*) FROM KHXX WHERE MC=?");
    bind_text(q, name);
    run(q);
    // COUNT(*) yields exactly one row, so finding none means the statement went wrong.
    if (!q.next())
        fail(q);
    return q.value(0).toInt();
}

void insert(SystemDb &db, const Buyer &buyer)
{
    QSqlQuery q = prepared(db, INSERT_SQL);
    bind_all(q, buyer);
    run(q);
}

int update_by_name(SystemDb &db, const QString &name, const Buyer &buyer)
{
    QSqlQuery q = prepared(db, "UPDATE KHXX SET JM=?,SH=?,DZDH=?,YHZH=?,YX=?,BZ=? WHERE MC=?");
    // The six SET values come first and the name last, matching the placeholders; reordering would
    // write the name into BZ.
    for (const QString *v : {&buyer.JM, &buyer.SH, &buyer.DZDH, &buyer.YHZH, &buyer.YX, &buyer.BZ, &name})
        bind_text(q, *v);
    return run_write(q);
}

int modify_by_name(SystemDb &db, const QString &oldName, const Buyer &buyer)
{
    QSqlQuery q = prepared(db, "UPDATE KHXX SET MC=?,JM=?,SH=?,DZDH=?,YHZH=?,YX=?,BZ=? WHERE MC=?");
    // The new MC leads and oldName binds last for the WHERE, so a rename finds the rows by the
    // name they still bear.
    for (const QString *v :
         {&buyer.MC, &buyer.JM, &buyer.SH, &buyer.DZDH, &buyer.YHZH, &buyer.YX, &buyer.BZ, &oldName})
        bind_text(q, *v);
    return run_write(q);
}

int delete_by_name(SystemDb &db, const QString &name)
{
    QSqlQuery q = prepared(db, "DELETE FROM KHXX WHERE MC=?");
    bind_text(q, name);
    return run_write(q);
}

void delete_all(SystemDb &db)
{
    QSqlQuery q = prepared(db, "DELETE FROM KHXX");
    run(q);
}

bool save_gmf(SystemDb &db, const QString &kh_mc, const QString &kh_sh, const QString &kh_dz, const QString &kh_zh)
{
    // The count decides between update and insert on the same connection, inside the caller's
    // transaction.
    if (count_by_name(db, kh_mc) > 0) {
        QSqlQuery q = prepared(db, "update KHXX set SH=?,DZDH=?,YHZH=? where MC=?");
        for (const QString *v : {&kh_sh, &kh_dz, &kh_zh, &kh_mc})
            bind_text(q, *v);
        run(q);
        // false means rows were updated, not that the save failed.
        return false;
    }
    QSqlQuery q = prepared(db, "INSERT INTO KHXX (MC,JM,SH,DZDH,YHZH) VALUES (?,?,?,?,?)");
    // Only the insert sets JM; an update leaves the stored acronym as it was.
    const QString jm = get_acronym(kh_mc).toUpper();
    for (const QString *v : {&kh_mc, &jm, &kh_sh, &kh_dz, &kh_zh})
        bind_text(q, *v);
    run(q);
    return true;
}

Inserter::Inserter(SystemDb &db)
    : m_insert(db, INSERT_SQL)
{
}

void Inserter::insert(const Buyer &b)
{
    // The values follow INSERT_SQL's column order, the same statement the constructor prepared
    // once for every insert.
    m_insert.run({b.BM, b.MC, b.JM, b.SH, b.DZDH, b.YHZH, b.YX, b.BZ});
}

} // namespace khxx
