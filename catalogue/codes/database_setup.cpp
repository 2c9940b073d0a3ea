/*
 * Reads the built-in schema and sample resources, compares the tables named by the schema's CREATE
 * TABLE statements with those sqlite_master lists, and creates only the missing ones on one
 * System.db connection inside one transaction. schema_statements strips "--" comments, splits at
 * ";" and pairs each statement with its table name; any statement that is not a CREATE TABLE
 * throws AppError. ALLBM gets the sample rows only when this run created it, so rows already
 * stored there are never joined by a second copy. A throw before the commit leaves nothing
 * committed.
 */
#include "catalogue/codes/database_setup.h"

#include "core/errors.h"
#include "core/system_db.h"

#include <QFile>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>

namespace {

// The resource is read whole and decoded as UTF-8; a missing one throws with its path.
QString resource_text(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("内置数据库结构文件缺失：%1").arg(path));
    return QString::fromUtf8(f.readAll());
}

void exec_or_throw(QSqlQuery &q, const QString &what)
{
    if (!q.exec())
        throw AppError(QStringLiteral("%1失败：%2").arg(what, q.lastError().text()));
}

QStringList existing_tables(SystemDb &db)
{
    QSqlQuery q(db.db());
    if (!q.prepare(QStringLiteral("SELECT name FROM sqlite_master WHERE type='table'")))
        throw AppError(QStringLiteral("无法读取数据库 System.db：%1").arg(q.lastError().text()));
    exec_or_throw(q, QStringLiteral("读取数据库 System.db "));
    QStringList names;
    while (q.next())
        names << q.value(0).toString();
    return names;
}

void seed_allbm(SystemDb &db)
{
    const QList<QStringList> rows = codes::allbm_sample();
    // With an empty sample file, ALLBM stays empty and nothing throws.
    if (rows.isEmpty())
        return;
    // The first row holds the column names, which go into the statement text itself; the other
    // rows hold values.
    const QStringList columns = rows.first();
    QStringList marks;
    for (int i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    QSqlQuery q(db.db());
    if (!q.prepare(QStringLiteral("INSERT INTO ALLBM (%1) VALUES (%2)").arg(columns.join(','), marks.join(','))))
        throw AppError(QStringLiteral("写入税收分类编码样例失败：%1").arg(q.lastError().text()));
    for (int r = 1; r < rows.size(); ++r) {
        for (int c = 0; c < columns.size(); ++c)
            q.addBindValue(c < rows.at(r).size() ? rows.at(r).at(c) : QString());
        exec_or_throw(q, QStringLiteral("写入税收分类编码样例"));
    }
}

} // namespace

namespace codes {

QList<QPair<QString, QString>> schema_statements()
{
    // Comments go first, then the file splits at ";" (no statement of the schema holds one).
    QString text = resource_text(QStringLiteral(":/systemdb/schema.sql"));
    text.remove(QRegularExpression(QStringLiteral("--[^\n]*")));
    static const QRegularExpression create(QStringLiteral("^\\s*CREATE\\s+TABLE\\s+(\\w+)"),
                                           QRegularExpression::CaseInsensitiveOption);
    QList<QPair<QString, QString>> out;
    for (const QString &part : text.split(QLatin1Char(';'))) {
        const QString stmt = part.trimmed();
        if (stmt.isEmpty())
            continue;
        // Anchored at the start: "CREATE TABLE KHXX (" captures "KHXX", the name that is then
        // matched against sqlite_master.
        const auto m = create.match(stmt);
        if (!m.hasMatch())
            throw AppError(QStringLiteral("内置数据库结构有误：%1").arg(stmt.left(40)));
        out.append({m.captured(1), stmt});
    }
    return out;
}

QList<QStringList> allbm_sample()
{
    const QString text = resource_text(QStringLiteral(":/systemdb/allbm_sample.tsv"));
    QList<QStringList> rows;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        QString l = line;
        // Lines ending in CRLF lose the "\r", so the last value of a row carries no stray
        // character.
        if (l.endsWith(QLatin1Char('\r')))
            l.chop(1);
        if (!l.isEmpty())
            rows << l.split(QLatin1Char('\t'));
    }
    return rows;
}

} // namespace codes

QStringList ensure_database()
{
    const auto statements = codes::schema_statements();
    auto db = open_system_db();
    const QStringList present = existing_tables(*db);
    // Names compare without case, so a stored "khxx" counts as the schema's KHXX and is not
    // created again.
    auto has = [&present](const QString &table) {
        for (const QString &p : present)
            if (p.compare(table, Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    QList<QPair<QString, QString>> missing;
    for (const auto &s : statements)
        if (!has(s.first))
            missing << s;
    // Nothing missing: the database is only read, and no transaction begins.
    if (missing.isEmpty())
        return {};

    QStringList created;
    db->begin();
    for (const auto &s : missing) {
        QSqlQuery q(db->db());
        if (!q.exec(s.second))
            throw AppError(QStringLiteral("创建数据表 %1 失败：%2").arg(s.first, q.lastError().text()));
        created << s.first;
    }
    // Seeded only when ALLBM was created by this run, inside the same transaction.
    if (created.contains(QStringLiteral("ALLBM")))
        seed_allbm(*db);
    db->commit();
    return created;
}
