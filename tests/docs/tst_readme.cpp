// The README names the project's files and folders where it tells a developer where things live;
// each path it names in the source tree is there: a file, a folder, a pattern that matches one
// (platform/workbook/xls_biff.*), or the stem of files (core/system_db).
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

#include <algorithm>

class TstReadme : public QObject
{
    Q_OBJECT
private slots:
    void namedPathsExist();
};

namespace {

// Whether `path` (relative to the source tree) names something there.
bool names_something(const QDir &tree, const QString &path)
{
    if (tree.exists(path))
        return true;
    const QFileInfo named(tree.filePath(path));
    const QString pattern = path.endsWith(QLatin1Char('*')) ? named.fileName() : named.fileName() + QStringLiteral(".*");
    return !QDir(named.path()).entryList({pattern}, QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty();
}

} // namespace

void TstReadme::namedPathsExist()
{
    const QDir tree(QStringLiteral(PROJECT_SOURCE_DIR));
    QFile readme(tree.filePath(QStringLiteral("README.md")));
    QVERIFY(readme.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(readme.readAll());
    // The top-level folders of the tree, but for what a build makes.
    QStringList folders = tree.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    folders.erase(std::remove_if(folders.begin(), folders.end(), [](const QString &f) { return f.startsWith(QLatin1String("build")); }),
                  folders.end());

    QStringList checked, missing;
    QRegularExpressionMatchIterator code = QRegularExpression(QStringLiteral("`([^`\\s]+)`")).globalMatch(text);
    while (code.hasNext()) {
        const QString path = code.next().captured(1);
        if (!path.contains(QLatin1Char('/')) || !folders.contains(path.section(QLatin1Char('/'), 0, 0)))
            continue;
        checked << path;
        if (!names_something(tree, path))
            missing << path;
    }
    QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("not in the tree: ") + missing.join(QStringLiteral(", "))));
    // What the README names of the xls reader is among what was looked at.
    QVERIFY(checked.contains(QStringLiteral("platform/workbook/xls_biff.*")));
}

QTEST_GUILESS_MAIN(TstReadme)
#include "tst_readme.moc"
