#pragma once
// Fixture databases for the product-code tests: System.db in the test's data folder, written
// with plain SQL so that the code under test reads rows it did not write itself.

#include "core/paths.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QVariant>
#include <QtTest>

namespace fixture {

inline QString db_path()
{
    return datafile(QStringLiteral("System.db"));
}

inline void remove_db()
{
    QFile::remove(db_path());
    QVERIFY(!QFile::exists(db_path()));
}

// Runs statements on System.db through a connection of its own; each item is SQL followed by
// its bound values.
inline void sql(const QList<QVariantList> &statements)
{
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fixture"));
        db.setDatabaseName(db_path());
        QVERIFY2(db.open(), qPrintable(db.lastError().text()));
        for (const QVariantList &s : statements) {
            QSqlQuery q(db);
            QVERIFY2(q.prepare(s.first().toString()), qPrintable(q.lastError().text()));
            for (int i = 1; i < s.size(); ++i)
                q.addBindValue(s.at(i));
            QVERIFY2(q.exec(), qPrintable(s.first().toString() + ": " + q.lastError().text()));
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fixture"));
}

inline QVariantList create_spxx()
{
    return {QStringLiteral("CREATE TABLE SPXX (MC TEXT, SL TEXT, GGXH TEXT, JLDW TEXT, DJ TEXT, SSFLBM TEXT, "
                           "BMJC TEXT, JM TEXT, YHZCLX TEXT, LSLBS TEXT, YHZC TEXT)")};
}

// An insert of one SPXX row from its name and code; the other columns say which row they are.
inline QVariantList spxx_row(const QString &mc, const QString &code, const QString &tag = QString())
{
    return {QStringLiteral("INSERT INTO SPXX VALUES (?,?,?,?,?,?,?,?,?,?,?)"), mc, QStringLiteral("0.13"),
            tag, QStringLiteral("个"), QStringLiteral("5"), code, QStringLiteral("简称") + tag,
            QStringLiteral("jm") + tag, QString(), QStringLiteral("0"), QStringLiteral("说明") + tag};
}

// One query's rows, every column as text, for comparing a table's content.
inline QList<QStringList> rows(const QString &select)
{
    QList<QStringList> out;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("fixture-read"));
        db.setDatabaseName(db_path());
        if (db.open()) {
            QSqlQuery q(db);
            if (q.exec(select))
                while (q.next()) {
                    QStringList r;
                    for (int i = 0; i < q.record().count(); ++i)
                        r << q.value(i).toString();
                    out << r;
                }
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fixture-read"));
    return out;
}

} // namespace fixture
