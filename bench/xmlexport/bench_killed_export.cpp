// What an export killed at a random moment leaves in the output folder: a child process writes
// a set of 10,000 invoice files of 2 KB and is killed (SIGKILL) after a random delay within the
// time a whole run takes; 30 kills, or as many as the first argument says. Counts, over the kills, the runs that left files under invoice names
// (a part of the set that could be imported), the whole sets, and the hidden temporaries; then the
// same once the next start or export has finished a naming that was cut short (finish_cut_runs).
// A second round of as many kills leaves each folder an hour (its hidden files aged), then cleans
// its stale temporaries before the naming is finished, as a workbook save into the folder did
// before it finished cut namings first: counts the sets then, and the invoice files lost.

#include "bench/timing.h"
#include "core/stale_temp.h"
#include "export/xml/invoice_files.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr int FILES = 10000;

QVector<xml::InvoiceFile> make_files()
{
    QVector<xml::InvoiceFile> files;
    for (int i = 1; i <= FILES; ++i)
        files.append({QStringLiteral("某某科技211225153045-%1.xml").arg(i), QByteArray(2048, 'x')});
    return files;
}

// Sets the last change of every hidden file of `folder` two hours into the past.
void age_hidden_files(const QString &folder)
{
    const QDateTime then = QDateTime::currentDateTime().addSecs(-2 * 3600);
    const QDir dir(folder);
    for (const QString &name : dir.entryList(QDir::Files | QDir::Hidden)) {
        QFile f(dir.filePath(name));
        if (name.startsWith(QLatin1Char('.')) && f.open(QIODevice::ReadWrite))
            f.setFileTime(then, QFileDevice::FileModificationTime);
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int kills = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;
    const QVector<xml::InvoiceFile> files = make_files();
    QTemporaryDir root;
    // A run in a child process, from the fork to its end, killed or not.
    auto run_child = [&](const QString &folder, qint64 killAfterUs) {
        QDir().mkpath(folder);
        const pid_t child = ::fork();
        if (child == 0) {
            xml::write_files(folder, files);
            ::_exit(0);
        }
        if (killAfterUs >= 0) {
            std::this_thread::sleep_for(std::chrono::microseconds(killAfterUs));
            ::kill(child, SIGKILL);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
    };
    // The time of a whole run, the shortest of three.
    double run = 1e300;
    for (int k = 0; k < 3; ++k) {
        const QString folder = root.filePath(QStringLiteral("whole%1").arg(k));
        run = std::min(run, best_of(1, [&] { run_child(folder, -1); }));
        QDir(folder).removeRecursively();
    }

    QRandomGenerator random(20261214);
    int partial = 0, complete = 0, nothing = 0;
    int partialAfter = 0, completeAfter = 0, nothingAfter = 0;
    long long temporaries = 0, namedInPartial = 0;
    for (int k = 0; k < kills; ++k) {
        const QString folder = root.filePath(QStringLiteral("kill%1").arg(k));
        run_child(folder, qint64(random.bounded(run * 1000.0)));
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
        xml::finish_cut_runs(folder);
        const int after = QDir(folder).entryList(QStringList{QStringLiteral("*.xml")}, QDir::Files).size();
        ++(after == 0 ? nothingAfter : after == FILES ? completeAfter : partialAfter);
        QDir(folder).removeRecursively();
    }
    std::printf("killed export, %d files of 2 KB (a whole run %.0f ms), %d kills at random moments: %d left no "
                "invoice name, %d a whole set, %d a part of the set (%lld named files in all); %.0f hidden "
                "temporaries left per kill on average\n",
                FILES, run, kills, nothing, complete, partial, namedInPartial, double(temporaries) / kills);
    std::printf("killed export, after the next run finished a naming cut short: %d left no invoice name, %d a "
                "whole set, %d a part of the set\n",
                nothingAfter, completeAfter, partialAfter);

    // An hour later, cleaned before the naming is finished.
    int partialAged = 0, completeAged = 0, nothingAged = 0, cutAged = 0;
    long long lost = 0;
    for (int k = 0; k < kills; ++k) {
        const QString folder = root.filePath(QStringLiteral("aged%1").arg(k));
        run_child(folder, qint64(random.bounded(run * 1000.0)));
        QDir dir(folder);
        if (!dir.entryList(QStringList{QStringLiteral(".invoices.*.journal")}, QDir::Files | QDir::Hidden).isEmpty())
            ++cutAged;
        age_hidden_files(folder);
        staletemp::clean_export_folder(folder);
        xml::finish_cut_runs(folder);
        const int after = dir.entryList(QStringList{QStringLiteral("*.xml")}, QDir::Files).size();
        ++(after == 0 ? nothingAged : after == FILES ? completeAged : partialAged);
        if (after > 0)
            lost += FILES - after;
        dir.removeRecursively();
    }
    std::printf("killed export, an hour later cleaned before the naming was finished: %d kills, %d cut while "
                "naming; %d left no invoice name, %d a whole set, %d a part of the set (%lld invoice files lost)\n",
                kills, cutAged, nothingAged, completeAged, partialAged, lost);
    return 0;
}
