// The whole road of a 100,000-row sales list through a shown main window, as the load test
// drives it (tests/road/whole_road.h): the time of each stage, from the generated workbook to
// the written invoice files, and how long the GUI thread was held by each. The export's file
// stage is then split into building and serialising the invoices and writing them, by running
// those two steps of the export on the same table outside the window. `make bench` runs this
// beside the benchmarks of the single stages, so one run prints their ratios as well.

#include "bench/timing.h"
#include "core/clock.h"
#include "core/state.h"
#include "export/xml/invoice_files.h"
#include "road/whole_road.h"
#include "salelist/pricing.h"

#include <QApplication>
#include <QDir>
#include <QTableWidget>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int ROWS = 100000;

xml::TableCells table_cells(const QTableWidget *table)
{
    xml::TableCells cells(table->rowCount());
    for (int r = 0; r < cells.size(); ++r)
        for (int c = 0; c < salelist::COLUMNS; ++c)
            if (const QTableWidgetItem *item = table->item(r, c))
                cells[r][size_t(c)] = item->text();
    return cells;
}

xml::InvoiceFields fields(const MainWin &w)
{
    xml::InvoiceFields f;
    f.gmf_name = w.txt_gmf_name->text();
    f.gmf_suihao = w.txt_gmf_suihao->text();
    f.gmf_dizi = w.txt_gmf_dizi->text();
    f.gmf_zhanghao = w.txt_gmf_zhanghao->text();
    f.xsf_name = w.txt_xsf_name->text();
    f.xsf_suihao = w.txt_xsf_suihao->text();
    f.kpr = w.txt_kpr->text();
    f.bbh = mod::BBH;
    return f;
}

int fail(const QString &what)
{
    std::printf("road: %s\n", qPrintable(what));
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir data;
    qputenv("APPDATA", data.path().toUtf8());
    QApplication app(argc, argv);
    QTemporaryDir work;
    road::WholeRoad road(work.path(), ROWS);

    QString error = road.generate();
    if (!error.isEmpty())
        return fail(QStringLiteral("cannot generate the list: ") + error);
    road.make_window();
    if (!road.open_list(600000))
        return fail(QStringLiteral("the list was not read within ten minutes"));
    const MainWin &w = road.window();
    const int shown = w.table_qindan->rowCount();
    error = road.complete_catalogue();
    if (!error.isEmpty())
        return fail(QStringLiteral("cannot complete the catalogue: ") + error);
    road.code_list();
    road.reprice(QStringLiteral("0.09"));
    const int boxesBefore = road.boxes().count();
    road.export_list();
    const int files = int(QDir(road.out_dir()).entryList(QDir::Files).size());
    if (road.boxes().count() != boxesBefore + 2 || files == 0)
        return fail(QStringLiteral("the export did not end as it should: ") + road.boxes().texts().right(500));

    // The file stage in its two steps, on the same table.
    const xml::TableCells cells = table_cells(w.table_qindan);
    const xml::InvoiceFields f = fields(w);
    const xml::Layout layout = xml::layout_of(mod::TYPE_FAPIAO);
    QVector<xml::RowNumbers> numbers;
    xml::Plan plan;
    const double planning = best_of(3, [&] {
        numbers = xml::read_numbers(cells);
        plan = xml::split(cells, numbers, xml::threshold_cents(w.cmb_xiane->currentIndex()));
        xml::check_texts(cells, f, layout);
    });
    QVector<xml::InvoiceFile> built;
    const double serialising = best_of(3, [&] {
        built = xml::prepare_files(cells, numbers, plan, f, layout, &Clock::now);
    });
    int run = 0;
    const double writing = best_of(
        3, [&] { QDir(work.path()).mkpath(QStringLiteral("again%1").arg(++run)); },
        [&] {
            const xml::WriteOutcome outcome =
                xml::write_files(QDir(work.path()).filePath(QStringLiteral("again%1").arg(run)), built);
            if (!outcome.error.isEmpty())
                std::printf("road: %s\n", qPrintable(outcome.error));
        });

    const road::Times &t = road.times();
    const double gui = t.openRead + t.code + t.reprice + t.exportPlan + t.exportFiles + t.exportEnd;
    std::printf("road, %d-row list (%d rows after merging) to %d invoice files at the 1000 limit:\n", ROWS, shown,
                files);
    std::printf("  generate (workbook and catalogue)       %8.1f ms\n", t.generate);
    std::printf("  main window made and shown              %8.1f ms\n", t.window);
    std::printf("  open + read + fill                      %8.1f ms: read %.1f ms (reader thread), fill %.1f ms "
                "(GUI thread held at most %.1f ms at once)\n",
                t.openRead, t.read, t.fill, t.longestStall);
    std::printf("  赋码                                    %8.1f ms\n", t.code);
    std::printf("  re-price at another rate                %8.1f ms\n", t.reprice);
    std::printf("  export: checks, buyer save, plan        %8.1f ms\n", t.exportPlan);
    std::printf("  export: build, serialise, write files   %8.1f ms (outside the window: plan %.1f ms, "
                "serialise %.1f ms, write %.1f ms)\n",
                t.exportFiles, planning, serialising, writing);
    std::printf("  export: settings and closing question   %8.1f ms\n", t.exportEnd);
    std::printf("  whole road from the click of 打开清单文件 %8.1f ms; peak memory %.0f MiB\n", gui, peak_mib());
    std::printf("  ratios: fill/read %.2f, re-price/fill %.2f, 赋码/fill %.2f, serialise/write %.2f\n", t.fill / t.read,
                t.reprice / t.fill, t.code / t.fill, serialising / writing);
    return 0;
}
