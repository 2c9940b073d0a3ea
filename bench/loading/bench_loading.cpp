// Loading a 100,000-row sales list (the accounting program's sales-list layout) with a
// 10,000-name catalogue, in one run: the reader's whole read (open, check, code, merge) with the
// catalogue, with an empty catalogue and with merging off; the table fill of the rows; and the
// floor, inflating the sheet part and passing over its bytes once. Aims: the catalogue costs at
// most 1.5 times the empty one, merging at most 1.2 times no merging, the reader at most 4 times
// the floor, and then at most 2.5 times.

#include "bench/timing.h"
#include "catalogue/codes/lookup_lists.h"
#include "core/state.h"
#include "mainwindow/gui/mainwin.h"
#include "platform/workbook/workbook.h"
#include "salelist/readers.h"
#include "tests/support/big_list.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <unzip.h>

#include <algorithm>
#include <functional>
#include <cstdio>
#include <vector>

namespace {

constexpr int ROWS = 100000;
constexpr int NAMES = 10000;

void make_list(const QString &path, const QStringList &names)
{
    const QStringList units{"个", "米", "千克", "箱", "套"};
    std::vector<biglist::Line> lines;
    lines.reserve(ROWS);
    for (int i = 0; i < ROWS; ++i) {
        // About one row in four repeats an earlier item, so merging has work to do.
        const int item = (i % 4 == 3) ? (i * 7919) % (i + 1) : i;
        const QString spec = item % 3 == 0 ? QStringLiteral("%1x%2").arg(item % 50).arg(item % 7) : QString();
        lines.push_back({QStringLiteral("DN%1%2型%3").arg(item % 97).arg(names[item % names.size()]).arg(item), spec,
                         units[item % units.size()], double(i % 1000 + 1), (item % 10000) / 100.0 + 0.5});
    }
    biglist::write_list(path, biglist::Layout::xs, lines);
}

struct Read
{
    double seconds = 0;
    ListRows rows;
};

Read read_once(const QString &path, const CatalogueCopy &catalogue, bool hebin)
{
    salelist::ReadJob job{path, salelist::Layout::xs, QStringLiteral("0.13"), {}};
    auto *reader = new salelist::Thread(nullptr, hebin, catalogue, job);
    Read out;
    QObject context;
    QEventLoop loop;
    int progress = 0;
    QObject::connect(reader, &Worker::valueChange, &context, [&progress](int v) { progress = v; });
    QObject::connect(reader, &Worker::message_signal, &context, [reader](const QString &code, const QString &, const QString &d) {
        std::printf("unexpected message %s %s\n", qPrintable(code), qPrintable(d));
        reader->openGate(false);
    });
    QObject::connect(reader, &ReaderWorker::update_date, &context, [&out, &loop](const ListRows &rows) {
        out.rows = rows;
        loop.quit();
    });
    QObject::connect(reader, &QThread::finished, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    QElapsedTimer timer;
    timer.start();
    reader->start();
    loop.exec();
    out.seconds = timer.nsecsElapsed() / 1e9;
    reader->wait();
    delete reader;
    return out;
}

void keep_best(Read &best, Read r)
{
    if (best.rows.isEmpty() || r.seconds < best.seconds)
        best = std::move(r);
}

// The workbook layer alone: open the workbook and read its first worksheet.
double open_once(const QString &path)
{
    QElapsedTimer timer;
    timer.start();
    wb::Application app;
    wb::Workbook &book = app.open(path);
    const int rows = book.worksheets(1).used_range().last_row();
    app.quit();
    return rows > 0 ? timer.nsecsElapsed() / 1e9 : -1;
}

// Inflates the first worksheet part and passes over its bytes once.
double floor_once(const QString &path, qint64 *bytes)
{
    QElapsedTimer timer;
    timer.start();
    unzFile zip = unzOpen64(path.toLocal8Bit().constData());
    if (!zip || unzLocateFile(zip, "xl/worksheets/sheet1.xml", 1) != UNZ_OK || unzOpenCurrentFile(zip) != UNZ_OK) {
        std::printf("floor: cannot open the sheet part\n");
        return -1;
    }
    std::vector<char> buf(1 << 20);
    qint64 total = 0, angles = 0;
    for (;;) {
        const int n = unzReadCurrentFile(zip, buf.data(), unsigned(buf.size()));
        if (n <= 0)
            break;
        total += n;
        angles += std::count(buf.data(), buf.data() + n, '<');
    }
    unzCloseCurrentFile(zip);
    unzClose(zip);
    *bytes = angles > 0 ? total : -1;
    return timer.nsecsElapsed() / 1e9;
}

const char *verdict(bool met)
{
    return met ? "met" : "NOT met";
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("xs_100000.xlsx"));
    const QStringList names = biglist::catalogue_names(NAMES);
    QStringList codes;
    for (int i = 0; i < names.size(); ++i)
        codes << biglist::catalogue_code(i);
    QElapsedTimer timer;
    timer.start();
    make_list(path, names);
    std::printf("loading: generated %d-row xs list and %d-name catalogue in %.3f s\n", ROWS, int(names.size()),
                timer.nsecsElapsed() / 1e9);

    const CatalogueCopy catalogue{names, codes, int(names.size())};
    const CatalogueCopy empty;
    const int runs = 5;
    // The variants take turns, so that a busy moment of the machine does not fall on one of them.
    Read full, noCatalogue, noMerge;
    double floor = 1e9, open = 1e9;
    qint64 bytes = 0;
    // Each round starts with another variant: what ran just before (memory the system has to
    // hand out again) weighs on each of them alike.
    const std::function<void()> variants[] = {
        [&] { keep_best(full, read_once(path, catalogue, true)); },
        [&] { keep_best(noCatalogue, read_once(path, empty, true)); },
        [&] { keep_best(noMerge, read_once(path, catalogue, false)); },
    };
    // Each figure is the best of 16 rounds: the reader runs on several threads, and a busy
    // moment of the machine slows it for a few rounds at a time.
    const int rounds = 16;
    for (int i = 0; i < rounds; ++i) {
        for (int k = 0; k < 3; ++k)
            variants[(i + k) % 3]();
        open = std::min(open, open_once(path));
        floor = std::min(floor, floor_once(path, &bytes));
    }

    MainWin window;
    mod::window = &window;
    const double fill = best_of(runs, [&] { window.fill_qindantable(full.rows); }) / 1e3;
    const int shown = window.table_qindan->rowCount();
    mod::window = nullptr;

    int coded = 0;
    for (const ListRow &row : full.rows)
        coded += row.at(F_BM).toString().isEmpty() ? 0 : 1;
    std::printf("loading: reader with catalogue, merging %.3f s (%d rows after merging, %d coded)\n", full.seconds,
                int(full.rows.size()), coded);
    std::printf("loading: reader with empty catalogue %.3f s; merging off %.3f s (%d rows)\n", noCatalogue.seconds,
                noMerge.seconds, int(noMerge.rows.size()));
    std::printf("loading: table fill %.3f s (%d rows); peak memory %.0f MiB\n", fill, shown, peak_mib());
    std::printf("loading: floor (inflate %lld bytes of sheet XML, one pass) %.3f s; the workbook layer's open and "
                "read of the sheet alone %.3f s (%.2fx the floor)\n",
                static_cast<long long>(bytes), floor, open, open / floor);
    const double catRatio = full.seconds / noCatalogue.seconds;
    const double mergeRatio = full.seconds / noMerge.seconds;
    const double floorRatio = full.seconds / floor;
    std::printf("loading: catalogue/empty %.2fx (aim <= 1.5: %s); merging on/off %.2fx (aim <= 1.2: %s); "
                "reader/floor %.2fx (aim <= 4: %s; aim <= 2.5: %s)\n",
                catRatio, verdict(catRatio <= 1.5), mergeRatio, verdict(mergeRatio <= 1.2), floorRatio,
                verdict(floorRatio <= 4), verdict(floorRatio <= 2.5));
    return 0;
}
