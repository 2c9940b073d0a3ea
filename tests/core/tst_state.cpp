/*
 * Tests the program's start-up globals and the helpers that find the per-user data folder and open
 * its system database and its INI settings file. Each file test points APPDATA, and in one row
 * XDG_CONFIG_HOME, at a fresh temporary folder and calls the helper. It then writes the saved
 * values back so later tests see them as before. The database tests also check that no Qt SQL
 * connection outlives the handle the opener returns.
 */
#include "core/errors.h"
#include "core/paths.h"
#include "core/state.h"
#include "core/system_db.h"
#include "mainwindow/gui/mainwin.h"
#include "salelist/zdy_map.h"

#include <QDir>
#include <QSettings>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

class TstState : public QObject
{
    Q_OBJECT
private slots:
    void initialValues();
    void dataFolder_data();
    void dataFolder();
    void databaseOpener();
    void databaseOpenerFailure();
    void settingsOpener();
};

// Must run on untouched globals: every string and list starts empty, every count and total at
// zero, and every flag false.
void TstState::initialValues()
{
    QVERIFY(mod::bianma_name.isEmpty());
    QVERIFY(mod::bianma_code.isEmpty());
    QVERIFY(mod::str_row.isEmpty());
    QVERIFY(mod::dict_col.isEmpty());
    QCOMPARE(mod::num_bianma, 0);
    QCOMPARE(mod::total_jine, 0.0);
    QCOMPARE(mod::total_buhansui, 0.0);
    QCOMPARE(mod::total_suie, 0.0);
    QCOMPARE(mod::is_refreshtable, false);
    QCOMPARE(mod::isYes_press, false);
    QCOMPARE(mod::isQuitSave, false);
    QCOMPARE(mod::TYPE_FAPIAO, QString(TYPE_FAPIAO_VALUE)); // "ZZ" unless built as the electronic edition
    QCOMPARE(mod::myname, QString("Lumo开发票"));
    QVERIFY(mod::window.isNull());
    for (const QString *s : {&mod::opened_file, &mod::BBH, &mod::file_qindan, &mod::type_qindan, &mod::mobanfile,
                             &mod::G_sulv, &mod::is_khxxAdd, &mod::is_bmAdd, &mod::mc_modify})
        QVERIFY(s->isEmpty());
}

void TstState::dataFolder_data()
{
    QTest::addColumn<bool>("setAppdata");
    QTest::newRow("APPDATA set") << true;
    QTest::newRow("APPDATA unset: generic config location") << false;
}

void TstState::dataFolder()
{
    QFETCH(bool, setAppdata);
    const QByteArray saved = qgetenv("APPDATA");
    const QByteArray savedHome = qgetenv("XDG_CONFIG_HOME");
    QTemporaryDir tmp;
    QString expected;
    if (setAppdata) {
        // A base two levels deep that does not exist yet, so the folder appearing after the call
        // shows that missing parents are made too.
        qputenv("APPDATA", (tmp.path() + "/deep/er").toUtf8());
        expected = tmp.path() + "/deep/er/Tolvex";
    } else {
        qunsetenv("APPDATA");
        qputenv("XDG_CONFIG_HOME", tmp.path().toUtf8());
        expected = tmp.path() + "/Tolvex";
    }
    QVERIFY(!QDir(expected).exists());
    QCOMPARE(get_datapath(), expected);
    QVERIFY(QDir(expected).exists());
    QCOMPARE(get_datapath(), expected); // a second call finds it
    qputenv("APPDATA", saved);
    qputenv("XDG_CONFIG_HOME", savedHome);
}

void TstState::databaseOpener()
{
    QTemporaryDir tmp;
    const QByteArray saved = qgetenv("APPDATA");
    qputenv("APPDATA", tmp.path().toUtf8());
    {
        // The inner scope ends the handle; the connection count below shows that ending it removes
        // its Qt connection.
        auto db = open_system_db();
        QSqlQuery q(db->db());
        QVERIFY(q.exec("CREATE TABLE t(a TEXT)"));
        // The rolled-back 'x' and the committed 'y' show that begin, rollback and commit act on
        // the connection the query uses; only 'y' survives the reopen.
        db->begin();
        QVERIFY(q.exec("INSERT INTO t VALUES('x')"));
        db->rollback();
        db->begin();
        QVERIFY(q.exec("INSERT INTO t VALUES('y')"));
        db->commit();
    }
    QCOMPARE(QSqlDatabase::connectionNames().size(), 0); // released
    {
        auto db = open_system_db();
        QSqlQuery q(db->db());
        QVERIFY(q.exec("SELECT a FROM t"));
        QStringList rows;
        while (q.next())
            rows << q.value(0).toString();
        QCOMPARE(rows, QStringList{"y"});
    }
    QVERIFY(QFile::exists(tmp.path() + "/Tolvex/System.db"));
    qputenv("APPDATA", saved);
}

void TstState::databaseOpenerFailure()
{
    QTemporaryDir tmp;
    const QByteArray saved = qgetenv("APPDATA");
    qputenv("APPDATA", tmp.path().toUtf8());
    // A folder at the database path makes opening fail with AppError, and no connection may be
    // left registered.
    QDir().mkpath(tmp.path() + "/Tolvex/System.db"); // a folder where the file should be
    QVERIFY_EXCEPTION_THROWN(open_system_db(), AppError);
    QCOMPARE(QSqlDatabase::connectionNames().size(), 0);
    qputenv("APPDATA", saved);
}

void TstState::settingsOpener()
{
    QTemporaryDir tmp;
    const QByteArray saved = qgetenv("APPDATA");
    qputenv("APPDATA", tmp.path().toUtf8());
    {
        // Written inside a scope so the handle is gone before the raw file is read.
        auto ini = open_config_ini();
        ini->setValue("/SETUP/XSF_NAME", QString("北京某某公司"));
    }
    QFile f(tmp.path() + "/Tolvex/Kelvoconfig.ini");
    QVERIFY(f.open(QIODevice::ReadOnly));
    QVERIFY(QString::fromUtf8(f.readAll()).contains("北京某某公司"));
    auto ini = open_config_ini();
    QCOMPARE(ini->value("/SETUP/XSF_NAME").toString(), QString("北京某某公司"));
    // A key never written reads back as an invalid QVariant.
    QVERIFY(!ini->value("/SETUP/NOPE").isValid());
    qputenv("APPDATA", saved);
}

QTEST_GUILESS_MAIN(TstState)
#include "tst_state.moc"
