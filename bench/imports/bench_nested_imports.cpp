// The buyer XML import on lists nested deep around many rows, where each Row is a record of
// every list it lies below. First a hostile file of 270 KB, 1,000 nested KHXX lists around
// 20,000 Rows (20,000,000 records): read and refused, with the time and the peak memory. Then a
// file at the bound, 50 nested lists around 20,000 Rows (1,000,000 records): read and imported
// into an empty KHXX in one transaction, with the progress told. Aim: the refusal in well under
// a second and a few MiB; the import at the bound without memory that grows with the records.

#include "bench/timing.h"
#include "catalogue/buyers/buyer_import.h"
#include "catalogue/buyers/khxx_store.h"
#include "catalogue/codes/database_setup.h"
#include "core/errors.h"
#include "core/system_db.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>

namespace {

QString nested(int lists, int rows)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"GBK\"?><D>") + QStringLiteral("<KHXX>").repeated(lists)
        + QStringLiteral("<Row MC=\"b\"/>").repeated(rows) + QStringLiteral("</KHXX>").repeated(lists)
        + QStringLiteral("</D>");
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir data;
    qputenv("APPDATA", data.path().toUtf8());
    QCoreApplication app(argc, argv);

    const QString hostile = nested(1000, 20000);
    QString refusal;
    const double refuse = best_of(3, [&] {
        try {
            buyers::read_bw_xml(hostile);
            qFatal("the hostile file was not refused");
        } catch (const AppError &e) {
            refusal = e.message();
        }
    });
    const double refusePeak = peak_mib();

    const QString atBound = nested(50, 20000);
    std::optional<imports::bwxml::Document> doc;
    const double read = best_of(3, [&] { doc = buyers::read_bw_xml(atBound); });
    if (!doc || doc->records != imports::bwxml::MAX_RECORDS)
        qFatal("the file at the bound was not read whole");
    const double readPeak = peak_mib();
    qint64 told = 0;
    ensure_database();
    const double write = best_of(1, [&] {
        auto db = open_system_db();
        db->begin();
        buyers::insert_bw_records(*db, *doc, [&](qint64 done) { told = done; });
        db->commit();
    });
    if (told != imports::bwxml::MAX_RECORDS)
        qFatal("progress told up to %lld records", told);

    std::printf("buyer XML import of nested lists:\n");
    std::printf("  270 KB file, 1,000 nested lists around 20,000 Rows: refused in %.1f ms (best of 3), peak memory "
                "%.0f MiB\n    \"%s\"\n",
                refuse, refusePeak, qPrintable(refusal));
    std::printf("  50 nested lists around 20,000 Rows (%lld records, the bound): read in %.1f ms (peak memory %.0f "
                "MiB), written into KHXX in %.0f ms (peak memory %.0f MiB)\n",
                doc->records, read, readPeak, write, peak_mib());
    return 0;
}
