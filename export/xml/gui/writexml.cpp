#include "export/xml/gui/writexml.h"

#include "catalogue/buyers/buyer_save.h"
#include "core/clock.h"
#include "core/errors.h"
#include "core/gui/msgbox.h"
#include "core/stale_temp.h"
#include "core/state.h"
#include "export/xml/export_road.h"
#include "export/xml/invoice_files.h"
#include "mainwindow/gui/mainwin.h"
#include "salelist/gui/listtable.h"

#include <QFileInfo>
#include <QPointer>
#include <QTableWidget>

#include <optional>

namespace {

using namespace xml;

const QString OK = QStringLiteral("确定");

// Holds the list table's fills back for the life of the export.
class FillHold
{
public:
    explicit FillHold(MainWin *w) : m_w(w) { m_w->hold_list_fill(true); }
    ~FillHold()
    {
        if (m_w)
            m_w->hold_list_fill(false);
    }
    FillHold(const FillHold &) = delete;
    FillHold &operator=(const FillHold &) = delete;

private:
    QPointer<MainWin> m_w;
};

// The list table's cell texts; a cell without an item reads as the empty text.
TableCells table_cells(const QTableWidget *table)
{
    TableCells cells(table->rowCount());
    for (int r = 0; r < cells.size(); ++r)
        for (int c = 0; c < salelist::COLUMNS; ++c)
            if (const QTableWidgetItem *item = table->item(r, c))
                cells[r][size_t(c)] = item->text();
    return cells;
}

InvoiceFields invoice_fields(const MainWin *w)
{
    InvoiceFields f;
    f.gmf_name = w->txt_gmf_name->text();
    f.gmf_suihao = w->txt_gmf_suihao->text();
    f.gmf_dizi = w->txt_gmf_dizi->text();
    f.gmf_zhanghao = w->txt_gmf_zhanghao->text();
    f.xsf_name = w->txt_xsf_name->text();
    f.xsf_suihao = w->txt_xsf_suihao->text();
    f.xsf_dizi = w->txt_xsf_dizi->text();
    f.xsf_zhanghao = w->txt_xsf_zhanghao->text();
    f.kpr = w->txt_kpr->text();
    f.skr = w->txt_skr->text();
    f.fhr = w->txt_fhr->text();
    f.beizu = w->txt_beizu->toPlainText();
    f.bbh = mod::BBH;
    return f;
}

// The list check and the rows without code or specification. Gives the table's texts, or
// nothing after its message.
std::optional<TableCells> check_qindan(MainWin *w)
{
    if (w->txt_jine_hs->text().trimmed().isEmpty()) {
        show_msgbox(w, NO_LIST_HTML, pic::information, 200, {OK});
        return std::nullopt;
    }
    TableCells cells = table_cells(w->table_qindan);
    const QString summary = missing_summary(cells);
    if (!summary.isEmpty()) {
        show_msgbox(w, missing_html(summary), pic::warning, 400, {OK});
        return std::nullopt;
    }
    return cells;
}

// The buyer check of the edition.
bool check_gmf(MainWin *w, Layout layout, const QString &kh_mc, const QString &kh_sh)
{
    if (!buyer_incomplete(kh_mc, kh_sh))
        return true;
    if (layout == Layout::Electronic) {
        show_msgbox(w, buyer_missing_html(layout), pic::information, 400, {OK});
        return false;
    }
    const int clicked = show_msgbox(w, buyer_missing_html(layout), pic::information, 400,
                                    {QStringLiteral("继续导出"), QStringLiteral("中止导出")}, 1);
    return clicked != 1;
}

// The output folder: the trimmed text of txt_input_xml, which must name something that exists.
std::optional<QString> check_xml_dir(MainWin *w)
{
    const QString typed = w->txt_input_xml->text();
    const QString dir_xml = typed.trimmed();
    if (typed.isEmpty()) {
        show_msgbox(w, NO_FOLDER_HTML, pic::warning, 250, {OK});
        return std::nullopt;
    }
    if (dir_xml.isEmpty() || !QFileInfo::exists(dir_xml)) {
        show_msgbox(w, FOLDER_MISSING_HTML, pic::warning, 350, {OK});
        return std::nullopt;
    }
    return dir_xml;
}

// The numbers, the plan and the texts of the files, checked before anything is saved. Gives
// the plan, or nothing after its message.
struct Prepared
{
    QVector<RowNumbers> numbers;
    Plan plan;
};
std::optional<Prepared> check_list(MainWin *w, const TableCells &cells, const InvoiceFields &fields, Layout layout)
{
    const QStringList titles = listtable::header_labels();
    try {
        Prepared p;
        p.numbers = read_numbers(cells);
        p.plan = split(cells, p.numbers, threshold_cents(w->cmb_xiane->currentIndex()));
        if (p.plan.isEmpty()) {
            show_msgbox(w, EMPTY_PLAN_HTML, pic::warning, 400, {OK});
            return std::nullopt;
        }
        check_texts(cells, fields, layout);
        return p;
    } catch (const RowRefusal &e) {
        show_msgbox(w, refusal_html(e.text(titles)), pic::warning, 400, {OK});
    } catch (const TextRefusal &e) {
        show_msgbox(w, refusal_html(e.text(titles)), pic::warning, 400, {OK});
    } catch (const InvoiceRefusal &e) {
        show_msgbox(w, refusal_html(e.message()), pic::warning, 400, {OK});
    }
    return std::nullopt;
}

void show_write_error(MainWin *w, Layout layout, const QString &text)
{
    if (layout == Layout::Electronic)
        show_msgbox(w, text, pic::critical, 300, {OK});
    else
        show_write_error_box(text);
}

void run_export(MainWin *w)
{
    const Layout layout = layout_of(mod::TYPE_FAPIAO);

    const QString kh_mc = w->txt_gmf_name->text().trimmed();
    const QString kh_sh = w->txt_gmf_suihao->text().trimmed();
    const QString kh_dz = w->txt_gmf_dizi->text().trimmed();
    const QString kh_zh = w->txt_gmf_zhanghao->text().trimmed();

    const std::optional<TableCells> cells = check_qindan(w);
    if (!cells)
        return;
    if (!check_gmf(w, layout, kh_mc, kh_sh))
        return;
    const InvoiceFields fields = invoice_fields(w);
    const std::optional<Prepared> prepared = check_list(w, *cells, fields, layout);
    if (!prepared)
        return;
    if (!save_gmf(w, kh_mc, kh_sh, kh_dz, kh_zh))
        return;
    const std::optional<QString> dir_xml = check_xml_dir(w);
    if (!dir_xml)
        return;
    const int go = show_msgbox(w, confirmation_html(w->txt_suilv->text(), layout, prepared->plan), pic::information,
                               450, {QStringLiteral("继续导出"), QStringLiteral("取消")}, 1);
    if (go != 0)
        return;

    // Every file is built and encoded before the first one is written.
    const QVector<InvoiceFile> files =
        prepare_files(*cells, prepared->numbers, prepared->plan, fields, layout, &Clock::now);
    // What a killed export left there: a naming cut short is finished, temporaries go.
    xml::finish_cut_runs(*dir_xml);
    staletemp::clean_export_folder(*dir_xml);
    const WriteOutcome outcome = write_files(*dir_xml, files);
    if (!outcome.error.isEmpty()) {
        show_write_error(w, layout, write_error_html(outcome.error, outcome.written));
        return;
    }
    w->finish_xml(*dir_xml);
}

} // namespace

bool save_gmf(MainWin *w, const QString &kh_mc, const QString &kh_sh, const QString &kh_dz, const QString &kh_zh)
{
    QString failure;
    try {
        buyers::save_gmf(kh_mc, kh_sh, kh_dz, kh_zh);
        return true;
    } catch (const std::exception &e) {
        failure = buyers::export_failure_text(e);
    }
    // The connection has rolled back and closed by now.
    show_msgbox(w, buyer_save_error_html(failure), pic::information, 350, {OK});
    return false;
}

void writexml(MainWin *w)
{
    if (!w || w->list_fill_held())
        return; // an export runs already
    // No export while a list is loading: its rows would rewrite the table under the export.
    if (!w->may_start_worker())
        return;
    FillHold hold(w);
    guarded(w, [w] { run_export(w); });
}
