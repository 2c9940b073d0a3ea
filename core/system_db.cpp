// The connection to System.db (see system_db.h).
#include "core/system_db.h"

#include "core/errors.h"
#include "core/paths.h"

#include <QAtomicInt>
#include <QSqlError>

SystemDb::SystemDb()
{
    static QAtomicInt counter;
    m_name = QStringLiteral("tolvex-db-%1").arg(counter.fetchAndAddRelaxed(1));
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    m_db.setDatabaseName(datafile(QStringLiteral("System.db")));
    if (!m_db.open()) {
        const QSqlError err = m_db.lastError();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
        m_name.clear();
        throw DbError(QStringLiteral("无法打开数据库 System.db：%1").arg(err.text()), sqlq::library_text(err));
    }
}

SystemDb::~SystemDb()
{
    if (m_name.isEmpty())
        return;
    rollback();
    m_db.close();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_name);
}

void SystemDb::begin()
{
    if (!m_db.transaction())
        throw DbError(QStringLiteral("数据库事务无法开始：%1").arg(m_db.lastError().text()),
                      sqlq::library_text(m_db.lastError()));
    m_inTransaction = true;
}

void SystemDb::commit()
{
    if (!m_db.commit()) {
        const QSqlError err = m_db.lastError();
        rollback();
        throw DbError(QStringLiteral("数据库提交失败：%1").arg(err.text()), sqlq::library_text(err));
    }
    m_inTransaction = false;
}

void SystemDb::rollback()
{
    if (m_inTransaction) {
        m_db.rollback();
        m_inTransaction = false;
    }
}

std::unique_ptr<SystemDb> open_system_db()
{
    return std::make_unique<SystemDb>();
}

namespace sqlq {

QString library_text(const QSqlError &error)
{
    const QString text = error.databaseText().trimmed();
    return text.isEmpty() ? error.driverText() : text;
}

} // namespace sqlq
