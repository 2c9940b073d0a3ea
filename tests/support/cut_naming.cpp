// The child process killed while naming: the rename that gives an invoice file its name
// (renameat2) is taken over in the test program, counts the names given in the child and kills
// the child at the chosen one. In the test process itself it only renames.
#include "cut_naming.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <csignal>
#include <cstdio>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Renames left before the kill in the child; -1 in the test process.
int g_names_left = -1;

} // namespace

extern "C" int renameat2(int oldDir, const char *oldPath, int newDir, const char *newPath, unsigned int flags) __THROW
{
    if (g_names_left == 0)
        ::raise(SIGKILL);
    if (g_names_left > 0)
        --g_names_left;
    return int(::syscall(SYS_renameat2, oldDir, oldPath, newDir, newPath, flags));
}

bool kill_while_naming(const QString &folder, const QVector<xml::InvoiceFile> &files, int named)
{
    const pid_t child = ::fork();
    if (child < 0)
        return false;
    if (child == 0) {
        g_names_left = named;
        xml::write_files(folder, files);
        ::_exit(0);
    }
    int status = 0;
    return ::waitpid(child, &status, 0) == child && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

void age_hidden_files(const QString &folder, int seconds)
{
    const QDateTime then = QDateTime::currentDateTime().addSecs(-seconds);
    const QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : names) {
        if (!name.startsWith(QLatin1Char('.')))
            continue;
        QFile f(QDir(folder).filePath(name));
        if (f.open(QIODevice::ReadWrite))
            f.setFileTime(then, QFileDevice::FileModificationTime);
    }
}
