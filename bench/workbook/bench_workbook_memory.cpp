// Peak memory of reading small workbooks made to cost much memory (make_hostile.py: millions of
// one-letter shared strings, thousands of the longest texts, millions of distinct texts, one
// text of 100 or 250 million characters, an xls whose cells show the longest texts 15,000
// times), and of the largest valid lists (1,048,575 data rows,
// the most a sheet holds, and 500,000, the most the program reads) read by the workbook layer
// and by the sales-list reader. Each read runs in a process
// of its own, so that each peak is its own. Aim: no workbook under 10 MB takes more than
// 512 MiB to read; what would take more is refused with a clear message.

#include "bench/timing.h"
#include "core/errors.h"
#include "platform/workbook/workbook.h"
#include "salelist/readers.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <sys/resource.h>

namespace {

// Reads the first worksheet the way the readers do (used range, last row with a value, the
// cells of the list's columns) and prints "<outcome>\t<peak MiB>".
int read_one(const QString &path, bool reader)
{
    QString outcome;
    if (reader) {
        salelist::ReadJob job{path, salelist::Layout::xs, QStringLiteral("0.13"), {}};
        auto *thread = new salelist::Thread(nullptr, false, CatalogueCopy{}, job);
        QEventLoop loop;
        QObject::connect(thread, &Worker::message_signal, thread,
                         [&](const QString &code, const QString &, const QString &detail) {
                             outcome = code + QStringLiteral(": ") + detail;
                             thread->openGate(false);
                         }, Qt::DirectConnection);
        QObject::connect(thread, &ReaderWorker::update_date, thread,
                         [&](const ListRows &rows) { outcome = QStringLiteral("%1 rows").arg(rows.size()); },
                         Qt::DirectConnection);
        QObject::connect(thread, &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
        thread->start();
        loop.exec();
        thread->wait();
        delete thread;
    } else {
        try {
            wb::Application app;
            const wb::Worksheet &sht = app.open(path).worksheets(1);
            const int last = sht.last_value_row();
            qint64 chars = 0;
            for (int r = 1; r <= last; ++r)
                for (int c = 1; c <= 7; ++c)
                    chars += sht.cell_text(r, c).size();
            outcome = QStringLiteral("read, used range to row %1, values to row %2")
                          .arg(sht.used_range().last_row())
                          .arg(last);
        } catch (const AppError &e) {
            outcome = QStringLiteral("refused: ") + e.message();
        }
    }
    // An xls is read by a program of its own, whose peak counts too.
    rusage children{};
    getrusage(RUSAGE_CHILDREN, &children);
    if (children.ru_maxrss > 0)
        outcome += QStringLiteral("; the xls reading program's peak %1 MiB").arg(children.ru_maxrss / 1024.0, 0, 'f', 0);
    std::printf("%s\t%.0f\n", qPrintable(outcome), peak_mib());
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 4 && QByteArray(argv[1]) == "--one")
        return read_one(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]) == "reader");

    QTemporaryDir dir;
    QProcess py;
    py.start(QStringLiteral("/usr/bin/python3"),
             {QStringLiteral(PROJECT_SOURCE_DIR "/bench/workbook/make_hostile.py"), dir.path()});
    if (!py.waitForFinished(600000) || py.exitCode() != 0) {
        std::printf("workbook memory: make_hostile.py failed: %s\n", py.readAllStandardError().constData());
        return 1;
    }
    const QStringList hostile{"letters", "letters_backwards", "long_texts", "long_texts_same", "long_texts_inline", "distinct_texts", "one_long_text",
                               "one_longest_text", "one_longest_cdata"};
    QList<QPair<QString, bool>> runs;
    for (const QString &name : hostile)
        runs.append({dir.filePath(name + QStringLiteral(".xlsx")), false});
    runs.append({dir.filePath(QStringLiteral("xls_long_texts_repeated.xls")), false});
    for (const QString name : {"list_1048576", "list_500001"}) {
        runs.append({dir.filePath(name + QStringLiteral(".xlsx")), false});
        runs.append({dir.filePath(name + QStringLiteral(".xlsx")), true});
    }
    bool met = true;
    for (const auto &[path, reader] : runs) {
        QProcess one;
        one.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--one"), path, reader ? QStringLiteral("reader") : QStringLiteral("workbook")});
        if (!one.waitForFinished(600000) || one.exitCode() != 0) {
            std::printf("workbook memory: %s failed\n", qPrintable(QFileInfo(path).fileName()));
            return 1;
        }
        const QList<QByteArray> out = one.readAllStandardOutput().trimmed().split('\t');
        const double mib = out.value(1).toDouble();
        const double fileMib = QFileInfo(path).size() / 1048576.0;
        if (fileMib < 10 && mib > 512)
            met = false;
        std::printf("workbook memory: %-22s %6.1f MiB file, %s: peak %4.0f MiB; %s\n",
                    qPrintable(QFileInfo(path).completeBaseName()), fileMib,
                    reader ? "sales-list reader" : "workbook layer", mib,
                    qPrintable(QString::fromUtf8(out.value(0)).replace(dir.path(), QStringLiteral("…"))));
    }
    std::printf("workbook memory: aim (no file under 10 MB above 512 MiB): %s\n", met ? "met" : "NOT met");
    return 0;
}
