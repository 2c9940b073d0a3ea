// Our own temporaries left by interrupted writes: removed by exact name and age, and nothing
// else in the folder touched.
#include "core/naming_journal.h"
#include "core/stale_temp.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TstStaleTemp : public QObject
{
    Q_OBJECT
private slots:
    void exportFolder_data();
    void exportFolder();
    void journalKeepsItsFiles();
    void linksAndFoldersStay();
    void missingFolder();
};

namespace {

void make_file(const QString &path, int ageSeconds)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("x");
    QVERIFY(f.flush());
    QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(-ageSeconds), QFileDevice::FileModificationTime));
}

const int OLD = 2 * 3600;
const int NEW = 60;

} // namespace

void TstStaleTemp::exportFolder_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("age");
    QTest::addColumn<bool>("removed");
    // Invoice files written under a temporary name.
    QTest::newRow("invoice temporary, stale") << ".清单_1.xml.1a2b3c4d.tmp" << OLD << true;
    QTest::newRow("invoice temporary, fresh") << ".清单_1.xml.1a2b3c4d.tmp" << NEW << false;
    QTest::newRow("invoice file itself") << "清单_1.xml" << OLD << false;
    QTest::newRow("tag not hex") << ".清单_1.xml.1a2g.tmp" << OLD << false;
    QTest::newRow("not hidden") << "清单_1.xml.1a2b.tmp" << OLD << false;
    QTest::newRow("no .xml before the tag") << ".清单_1.1a2b.tmp" << OLD << false;
    QTest::newRow("something after .tmp") << ".清单_1.xml.1a2b.tmp.bak" << OLD << false;
    // Workbooks saved under a temporary name.
    QTest::newRow("workbook temporary, stale") << ".~xlsx-Ab3dE9.tmp" << OLD << true;
    QTest::newRow("workbook temporary, fresh") << ".~xlsx-Ab3dE9.tmp" << NEW << false;
    QTest::newRow("workbook, five characters") << ".~xlsx-Ab3dE.tmp" << OLD << false;
    QTest::newRow("the user's workbook") << "清单.xlsx" << OLD << false;
    // The settings file's temporaries belong to the data folder, not here.
    QTest::newRow("settings temporary") << ".Kelvoconfig.3fa9.tmp" << OLD << false;
}

void TstStaleTemp::exportFolder()
{
    QFETCH(QString, name);
    QFETCH(int, age);
    QFETCH(bool, removed);
    QTemporaryDir dir;
    make_file(dir.filePath(name), age);
    make_file(dir.filePath("其他.txt"), OLD);
    const QStringList gone = staletemp::clean_export_folder(dir.path());
    QCOMPARE(!QFile::exists(dir.filePath(name)), removed);
    QCOMPARE(gone, removed ? QStringList{name} : QStringList{});
    QVERIFY(QFile::exists(dir.filePath("其他.txt")));
}

// A naming cut short waits for its files: the temporaries a journal lists and the journal's lock
// stay however old, and so does a lock that a living run holds; a lock without journal that
// nobody holds goes, as does a temporary that no journal lists.
void TstStaleTemp::journalKeepsItsFiles()
{
    QTemporaryDir dir;
    const QStringList listed{".甲-2.xml.b2.tmp", ".甲-3.xml.c3.tmp"};
    const QStringList kept = listed + QStringList{".invoices.5a.journal", ".invoices.5a.lock", ".invoices.6b.lock"};
    const QStringList gone{".invoices.7c.lock", ".乙-1.xml.d4.tmp"}; // in sorted order
    for (const QString &name : kept + gone)
        make_file(dir.filePath(name), OLD);
    QFile journal(dir.filePath(".invoices.5a.journal"));
    QVERIFY(journal.open(QIODevice::WriteOnly));
    journal.write(journal::compose({{listed.at(0), "甲-2.xml"}, {listed.at(1), "甲-3.xml"}}));
    journal.close();
    const journal::RunLock living = journal::RunLock::take_existing(dir.filePath(".invoices.6b.lock"));
    QVERIFY(living.held());

    QStringList removed = staletemp::clean_export_folder(dir.path());
    removed.sort();
    QCOMPARE(removed, gone);
    for (const QString &name : kept)
        QVERIFY2(QFile::exists(dir.filePath(name)), qPrintable(name));
}

// A link or a folder with a temporary's name is never ours.
void TstStaleTemp::linksAndFoldersStay()
{
    QTemporaryDir dir;
    QTemporaryDir elsewhere;
    make_file(elsewhere.filePath("target.txt"), OLD);
    QVERIFY(QFile::link(elsewhere.filePath("target.txt"), dir.filePath(".~xlsx-Ab3dE9.tmp")));
    QVERIFY(QDir(dir.path()).mkdir(".a.xml.1f.tmp"));
    QCOMPARE(staletemp::remove_stale(dir.path(), staletemp::export_patterns(), 0), QStringList{});
    QVERIFY(QFileInfo(dir.filePath(".~xlsx-Ab3dE9.tmp")).isSymLink());
    QVERIFY(QFileInfo(dir.filePath(".a.xml.1f.tmp")).isDir());
    QVERIFY(QFile::exists(elsewhere.filePath("target.txt")));
}

void TstStaleTemp::missingFolder()
{
    QCOMPARE(staletemp::clean_export_folder(QDir::tempPath() + "/no-such-folder-here"), QStringList{});
    QCOMPARE(staletemp::clean_export_folder(QString()), QStringList{});
}

QTEST_GUILESS_MAIN(TstStaleTemp)
#include "tst_stale_temp.moc"
