#include "core/stale_temp.h"

#include "core/naming_journal.h"
#include "core/paths.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace staletemp {

namespace {

QRegularExpression whole(const char *pattern)
{
    return QRegularExpression(QStringLiteral("\\A(?:%1)\\z").arg(QLatin1String(pattern)));
}

} // namespace

QStringList remove_stale(const QString &folder, const QVector<QRegularExpression> &patterns, int staleSeconds)
{
    QStringList removed;
    const QDir dir(folder);
    if (folder.isEmpty() || !dir.exists())
        return removed;
    // A naming cut short waits for its files: whatever a journal lists stays, with the journal's
    // lock. A journal that cannot be read might list any of them.
    const std::optional<QSet<QString>> listed = journal::listed_files(folder);
    if (!listed)
        return removed;
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-staleSeconds);
    // Hidden files are what we look for; links and folders are never ours.
    const QFileInfoList files = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    for (const QFileInfo &file : files) {
        const QString name = file.fileName();
        const bool ours = std::any_of(patterns.begin(), patterns.end(),
                                      [&name](const QRegularExpression &p) { return p.match(name).hasMatch(); });
        if (!ours || listed->contains(name) || file.isSymLink() || !file.isFile()
            || file.lastModified().toUTC() >= before)
            continue;
        // The file's kernel lock is taken for the removal: a living run's lock is held by it,
        // and no run can take this one meanwhile.
        if (journal::RunLock::take_existing(file.absoluteFilePath()).remove())
            removed << name;
    }
    return removed;
}

const QVector<QRegularExpression> &settings_patterns()
{
    static const QVector<QRegularExpression> patterns{
        whole("\\.Kelvoconfig\\.[0-9a-f]{1,16}\\.tmp(?:\\.lock|\\.check|\\.[A-Za-z0-9]{6})?"),
    };
    return patterns;
}

const QVector<QRegularExpression> &export_patterns()
{
    static const QVector<QRegularExpression> patterns{
        whole("\\.[^/]+\\.xml\\.[0-9a-f]{1,16}\\.tmp"),
        // The naming journal of an invoice run while it is written, and a lock whose run died
        // before its journal was in place.
        whole("\\.\\.invoices\\.[0-9a-f]{1,8}\\.journal\\.[0-9a-f]{1,16}\\.tmp"),
        whole("\\.invoices\\.[0-9a-f]{1,8}\\.lock"),
        whole("\\.~xlsx-[A-Za-z0-9]{6}\\.tmp"),
    };
    return patterns;
}

QStringList clean_data_folder()
{
    // A lock of the settings file itself is QSettings's own: its next write takes away one whose
    // process is gone.
    return remove_stale(get_datapath(), settings_patterns());
}

QStringList clean_export_folder(const QString &folder)
{
    return remove_stale(folder, export_patterns());
}

} // namespace staletemp
