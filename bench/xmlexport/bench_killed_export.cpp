// What an export killed at a random moment leaves in the output folder: a child process writes
// a set of 10,000 invoice files of 2 KB and is killed (SIGKILL) after a random delay within the
// time a whole run takes. Counts, over the kills, the runs that left files under invoice names
// (a part of the set that could be imported), the whole sets, and the hidden temporaries.

#include "bench/timing.h"
#include "export/xml/invoice_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr int FILES = 10000;
constexpr int KILLS = 30;

QVector<invoice::InvoiceFile> make_files()
{
    QVector<invoice::InvoiceFile> files;
    for (int i = 1; i <= FILES; ++i)
        files.append({QStringLiteral("某某科技211225153045-%1.xml").arg(i), QByteArray(2048, 'x')});
    return files;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QVector<invoice::InvoiceFile> files = make_files();
    QTemporaryDir root;
    // The time of a whole run, on a second run into a new folder.
    double run = 0;
    for (const char *name : {"warm", "whole"}) {
        const QString folder = root.filePath(QString::fromLatin1(name));
        QDir().mkpath(folder);
        run = best_of(1, [&] { invoice::write_files(folder, files); });
    }

    QRandomGenerator random(20261214);
    int partial = 0, complete = 0, nothing = 0;
    long long temporaries = 0, namedInPartial = 0;
    for (int k = 0; k < KILLS; ++k) {
        const QString folder = root.filePath(QStringLiteral("kill%1").arg(k));
        QDir().mkpath(folder);
        const pid_t child = ::fork();
        if (child == 0) {
            invoice::write_files(folder, files);
            ::_exit(0);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(qint64(random.bounded(run * 1000.0))));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        const QStringList named = QDir(folder).entryList(QStringList{QStringLiteral("*.xml")}, QDir::Files);
        temporaries += QDir(folder).entryList(QStringList{QStringLiteral(".*.tmp")}, QDir::Files | QDir::Hidden).size();
        if (named.isEmpty())
            ++nothing;
        else if (named.size() == FILES)
            ++complete;
        else {
            ++partial;
            namedInPartial += named.size();
        }
        QDir(folder).removeRecursively();
    }
    std::printf("killed export, %d files of 2 KB (a whole run %.0f ms), %d kills at random moments: %d left no "
                "invoice name, %d a whole set, %d a part of the set (%lld named files in all); %.0f hidden "
                "temporaries left per kill on average\n",
                FILES, run, KILLS, nothing, complete, partial, namedInPartial, double(temporaries) / KILLS);
    return 0;
}
