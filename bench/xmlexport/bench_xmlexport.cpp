// The invoice files of a priced list of 100,000 rows at the 1000 limit: the time to read the
// numbers, split, build, serialise and encode every invoice, beside the time to write the
// same bytes to disk (one plain file each), as a ratio; and the time of the export's own
// writing (temporary file and rename per invoice) for comparison.

#include "bench/timing.h"
#include "export/xml/invoice_files.h"
#include "salelist/pricing.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int ROWS = 100000;

// Small retail rows: 1 to 9 units at 1.00 to 39.99 with tax, so that an invoice of at most
// 999.00 holds a few dozen rows.
xml::TableCells make_table()
{
    ListRows rows;
    rows.reserve(ROWS);
    for (int i = 0; i < ROWS; ++i) {
        const QString quantity = QString::number(1 + i % 9);
        const QString price = QStringLiteral("%1.%2").arg(1 + i % 39).arg(i % 100, 2, 10, QLatin1Char('0'));
        rows << ListRow{QStringLiteral("-"), QStringLiteral("商品%1").arg(i % 5000),
                        QStringLiteral("1060105010000000000"), QStringLiteral("规格%1").arg(i % 37),
                        QStringLiteral("个"), quantity, price, 0, 0, QStringLiteral("0.13"), 0, 0, 0};
    }
    const salelist::PricedList priced = salelist::price_list(rows, salelist::Mode::TaxIncluded);
    return priced.rows;
}

xml::InvoiceFields fields()
{
    xml::InvoiceFields f;
    f.gmf_name = QStringLiteral("某某科技有限公司");
    f.gmf_suihao = QStringLiteral("91310000123456789X");
    f.gmf_dizi = QStringLiteral("上海市 021-12345678");
    f.gmf_zhanghao = QStringLiteral("工商银行 6222000011112222");
    f.xsf_name = QStringLiteral("销售方公司");
    f.kpr = QStringLiteral("张三");
    f.beizu = QStringLiteral("备注");
    f.bbh = QStringLiteral("39.0");
    return f;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const xml::TableCells cells = make_table();
    const xml::InvoiceFields f = fields();
    const QDateTime stamp(QDate(2021, 12, 25), QTime(15, 30, 45));

    for (xml::Layout layout : {xml::Layout::Paper, xml::Layout::Electronic}) {
        QVector<xml::InvoiceFile> files;
        const double build = best_of(3, [&] {
            const QVector<xml::RowNumbers> numbers = xml::read_numbers(cells);
            const xml::Plan plan = xml::split(cells, numbers, xml::threshold_cents(0));
            xml::check_texts(cells, f, layout);
            files = xml::prepare_files(cells, numbers, plan, f, layout, [&] { return stamp; });
        });
        qint64 bytes = 0;
        for (const xml::InvoiceFile &file : files)
            bytes += file.bytes.size();

        // Each run writes into a new empty folder; the folders are removed after the timing.
        QTemporaryDir root;
        int run = 0;
        auto fresh_folder = [&] {
            const QString path = root.filePath(QString::number(++run));
            QDir().mkpath(path);
            return QDir(path);
        };
        const double plain = best_of(3, [&] {
            const QDir dir = fresh_folder();
            for (const xml::InvoiceFile &file : files) {
                QFile out(dir.filePath(file.name));
                if (!out.open(QIODevice::WriteOnly) || out.write(file.bytes) != file.bytes.size())
                    std::fprintf(stderr, "cannot write %s\n", qPrintable(out.fileName()));
            }
        });
        const double own = best_of(3, [&] {
            const xml::WriteOutcome outcome = xml::write_files(fresh_folder().path(), files);
            if (!outcome.error.isEmpty())
                std::fprintf(stderr, "%s\n", qPrintable(outcome.error));
        });
        std::printf("invoice files, %d rows at the 1000 limit (%s): %d invoices, %.1f MB; build and serialise "
                    "%.1f ms, writing the bytes %.1f ms, build/write %.2f (export's own writing %.1f ms)\n",
                    ROWS, layout == xml::Layout::Paper ? "paper" : "electronic", int(files.size()),
                    bytes / 1e6, build, plain, build / plain, own);
    }
    return 0;
}
