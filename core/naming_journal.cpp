// The naming journal's names and text, what the journals of a folder list, and the kernel lock
// of a run.
#include "core/naming_journal.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace journal {

namespace {

const QRegularExpression &journal_pattern()
{
    static const QRegularExpression re(QStringLiteral("\\A\\.invoices\\.([0-9a-f]{1,8})\\.journal\\z"));
    return re;
}

// Whether the path still names the file open as `fd` (it was not removed or replaced).
bool same_file(int fd, const QString &path)
{
    struct stat opened {}, named {};
    return ::fstat(fd, &opened) == 0 && ::lstat(QFile::encodeName(path).constData(), &named) == 0
           && opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

} // namespace

QString journal_name(const QString &tag)
{
    return QStringLiteral(".invoices.%1.journal").arg(tag);
}

QString lock_name(const QString &tag)
{
    return QStringLiteral(".invoices.%1.lock").arg(tag);
}

QString tag_of(const QString &fileName)
{
    return journal_pattern().match(fileName).captured(1);
}

QByteArray compose(const QVector<Entry> &entries)
{
    QByteArray text;
    for (const Entry &e : entries)
        text += e.temporary.toUtf8() + '\t' + e.name.toUtf8() + '\n';
    return text;
}

QVector<Entry> parse(const QByteArray &text)
{
    QVector<Entry> entries;
    const QList<QByteArray> lines = text.split('\n');
    for (const QByteArray &line : lines) {
        const int tab = line.indexOf('\t');
        if (tab <= 0)
            continue;
        Entry e{QString::fromUtf8(line.left(tab)), QString::fromUtf8(line.mid(tab + 1))};
        // Only names as the runs give them: no folder part, nothing that climbs out.
        if (e.temporary.contains(QLatin1Char('/')) || e.name.contains(QLatin1Char('/'))
            || !e.temporary.startsWith(QLatin1Char('.')) || e.name.isEmpty() || e.name.startsWith(QLatin1Char('.')))
            continue;
        entries << e;
    }
    return entries;
}

std::optional<QSet<QString>> listed_files(const QString &folder)
{
    QSet<QString> listed;
    if (folder.isEmpty())
        return listed;
    const QDir dir(folder);
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        const QString tag = tag_of(name);
        if (tag.isEmpty())
            continue;
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::ReadOnly)) {
            if (file.exists())
                return std::nullopt;
            continue; // finished meanwhile
        }
        listed << name << lock_name(tag);
        for (const Entry &e : parse(file.readAll()))
            listed << e.temporary << e.name;
    }
    return listed;
}

RunLock RunLock::open_locked(const QString &path, int flags)
{
    RunLock lock;
    lock.m_path = path;
    // Over NFS an exclusive flock needs the file open for writing; a lock file this user may
    // only read (another user's, in a shared folder) is still taken read-only where that works.
    const QByteArray name = QFile::encodeName(path);
    int fd = ::open(name.constData(), flags | O_RDWR | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0 && errno == EACCES && !(flags & O_CREAT))
        fd = ::open(name.constData(), flags | O_RDONLY | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        lock.m_error = errno;
        return lock;
    }
    int taken;
    do
        taken = ::flock(fd, LOCK_EX | LOCK_NB);
    while (taken != 0 && errno == EINTR);
    if (taken != 0) {
        lock.m_error = errno;
        ::close(fd);
        return lock;
    }
    // Another process may have removed the file between the open and the lock (a run it
    // finished): a lock on a file that no longer stands there guards nothing.
    if (!same_file(fd, path)) {
        lock.m_error = EWOULDBLOCK;
        ::close(fd);
        return lock;
    }
    lock.m_fd = fd;
    return lock;
}

RunLock RunLock::create(const QString &path)
{
    return open_locked(path, O_CREAT | O_EXCL);
}

RunLock RunLock::take(const QString &path)
{
    return open_locked(path, O_CREAT);
}

RunLock RunLock::take_existing(const QString &path)
{
    return open_locked(path, 0);
}

RunLock::RunLock(RunLock &&other) noexcept
    : m_path(std::move(other.m_path)), m_fd(other.m_fd), m_error(other.m_error)
{
    other.m_fd = -1;
}

RunLock &RunLock::operator=(RunLock &&other) noexcept
{
    if (this != &other) {
        release();
        m_path = std::move(other.m_path);
        m_fd = other.m_fd;
        m_error = other.m_error;
        other.m_fd = -1;
    }
    return *this;
}

RunLock::~RunLock()
{
    release();
}

bool RunLock::remove()
{
    if (!held())
        return false;
    const bool removed = ::unlink(QFile::encodeName(m_path).constData()) == 0;
    release();
    return removed;
}

void RunLock::release()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

} // namespace journal
