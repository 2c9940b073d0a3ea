// Reading a 100,000-row x 8-column xlsx written as a spreadsheet program writes it (xlsxwriter:
// texts in the shared strings, numbers in the cells) against its floor, in one run: the floor
// inflates the two parts that hold nearly every byte (the worksheet and the shared strings)
// with zlib and looks at every byte once; the read opens the workbook and reads the text of
// every cell of the used range, as the sales-list readers do. Aim: the read within 1.5 times
// the floor.

#include "bench/timing.h"
#include "bench/workbook/read_cells.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <unzip.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int ROWS = 100000;

// Inflates one part and counts its '<'; the bytes inflated are added to `bytes`. False when the
// part cannot be read.
bool inflate_part(unzFile zip, const char *part, qint64 &bytes, qint64 &angles)
{
    if (unzLocateFile(zip, part, 1) != UNZ_OK || unzOpenCurrentFile(zip) != UNZ_OK)
        return false;
    std::vector<char> buf(1 << 20);
    for (;;) {
        const int n = unzReadCurrentFile(zip, buf.data(), unsigned(buf.size()));
        if (n < 0)
            return false;
        if (n == 0)
            break;
        bytes += n;
        angles += std::count(buf.data(), buf.data() + n, '<');
    }
    return unzCloseCurrentFile(zip) == UNZ_OK;
}

// The floor: both large parts inflated, every byte looked at once. Returns the bytes, -1 on failure.
qint64 floor_once(const QString &path)
{
    unzFile zip = unzOpen64(path.toLocal8Bit().constData());
    qint64 bytes = 0, angles = 0;
    const bool ok = zip && inflate_part(zip, "xl/sharedStrings.xml", bytes, angles)
                    && inflate_part(zip, "xl/worksheets/sheet1.xml", bytes, angles);
    if (zip)
        unzClose(zip);
    return ok && angles > 0 ? bytes : -1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("floor_100000x8.xlsx"));
    QElapsedTimer timer;
    timer.start();
    QProcess py;
    py.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(PROJECT_SOURCE_DIR "/bench/workbook/xlsxwriter_write.py"),
                                                  path, QString::number(ROWS)});
    if (!py.waitForFinished(600000) || py.exitCode() != 0) {
        std::printf("xlsx floor: writing the workbook with xlsxwriter failed: %s\n", py.readAllStandardError().constData());
        return 1;
    }
    std::printf("xlsx floor: generated %d x 8 xlsx with xlsxwriter in %.3f s\n", ROWS, timer.nsecsElapsed() / 1e9);

    // The two take turns, so that a busy moment of the machine does not fall on one of them.
    double floor = 1e300, read = 1e300;
    qint64 bytes = 0, cells = 0;
    for (int i = 0; i < 7; ++i) {
        floor = std::min(floor, best_of(1, [&] { bytes = floor_once(path); }));
        read = std::min(read, best_of(1, [&] { cells = read_all(path); }));
    }
    if (bytes < 0 || cells < 0) {
        std::printf("xlsx floor: %s\n", bytes < 0 ? "the floor could not inflate the parts" : "the read gave no text");
        return 1;
    }
    const double ratio = read / floor;
    std::printf("xlsx floor: floor (inflate %lld bytes of sheet and shared strings, one pass) %.3f s; open and read "
                "every cell %.3f s (%lld cells); read/floor %.2fx (aim <= 1.5: %s)\n",
                static_cast<long long>(bytes), floor / 1e3, read / 1e3, static_cast<long long>(cells), ratio,
                ratio <= 1.5 ? "met" : "NOT met");
    return 0;
}
