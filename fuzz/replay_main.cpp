// Runs a fuzz target over every file of a folder, once each, the way the fuzzer would hand them
// over: a crash, a sanitizer report or a failed check ends the run with the file's name printed.
// Usage: fuzz_replay_<name> <folder>

#include "fuzz_support.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder of inputs>\n", argv[0]);
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    int count = 0;
    for (const QFileInfo &file : folder.entryInfoList(QDir::Files, QDir::Name)) {
        QFile f(file.absoluteFilePath());
        if (!f.open(QIODevice::ReadOnly)) {
            std::fprintf(stderr, "cannot read %s\n", qPrintable(file.absoluteFilePath()));
            return 1;
        }
        const QByteArray input = f.readAll();
        std::fprintf(stderr, "input %s (%d bytes)\n", qPrintable(file.fileName()), int(input.size()));
        LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t *>(input.constData()), size_t(input.size()));
        ++count;
    }
    std::printf("%d inputs replayed without a fault\n", count);
    return 0;
}
