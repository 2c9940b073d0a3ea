// The invoice export run: each step of writexml in the order its contract gives.
#include "export/xml/gui/writexml.h"

#include "catalogue/buyers/buyer_save.h"
#include "core/clock.h"
#include "core/gui/msgbox.h"
#include "core/gui/worker_host.h"
#include "core/helpers.h"
#include "core/settings.h"
#include "core/state.h"
#include "export/xml/export_road.h"
#include "export/xml/gui/output_folder.h"
#include "export/xml/invoice_files.h"
#include "platform/gui/desktop.h"
#include "salelist/gui/list_tab.h"
#include "salelist/pricing.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QTableWidget>

#include <optional>

namespace {

using namespace xml;

// Holds the list's fills back for the life of the export.
class FillHold
{
public:
    explicit FillHold(ListTab &list) : m_list(&list) { m_list->hold_list_fill(true); }
    ~FillHold()
    {
        if (m_list)
            m_list->hold_list_fill(false);
    }
    FillHold(const FillHold &) = delete;
    FillHold &operator=(const FillHold &) = delete;

private:
    QPointer<ListTab> m_list;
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

// One export on the form's values, its boxes on the parent.
class XmlExportRun
{
public:
    XmlExportRun(QWidget *parent, const XmlExportForm &form) : m_parent(parent), m_form(form) {}
    void run();

private:
    // The numbers, the plan and the texts of the files, checked before anything is saved.
    struct Prepared
    {
        QVector<RowNumbers> numbers;
        Plan plan;
    };

    std::optional<TableCells> check_qindan();
    bool check_gmf(Layout layout, const QString &kh_mc, const QString &kh_sh);
    std::optional<Prepared> check_list(const TableCells &cells, Layout layout);
    bool save_gmf(const QString &kh_mc, const QString &kh_sh, const QString &kh_dz, const QString &kh_zh);
    std::optional<QString> check_xml_dir();
    void show_write_error(Layout layout, const QString &text);
    void finish_xml(const QString &dir_xml);
    void tell(const QString &text, const char *picture, int width) { notice(m_parent, text, picture, width); }

    QWidget *m_parent;
    const XmlExportForm &m_form;
};

// The list check and the rows without code or specification. Gives the table's texts, or
// nothing after its message.
std::optional<TableCells> XmlExportRun::check_qindan()
{
    if (m_form.totalWithTax.trimmed().isEmpty()) {
        tell(NO_LIST_HTML, pic::information, 200);
        return std::nullopt;
    }
    TableCells cells = table_cells(m_form.table);
    const QString summary = missing_summary(cells);
    if (!summary.isEmpty()) {
        tell(missing_html(summary), pic::warning, 400);
        return std::nullopt;
    }
    return cells;
}

// The buyer check of the edition.
bool XmlExportRun::check_gmf(Layout layout, const QString &kh_mc, const QString &kh_sh)
{
    if (!buyer_incomplete(kh_mc, kh_sh))
        return true;
    if (layout == Layout::Electronic) {
        tell(buyer_missing_html(layout), pic::information, 400);
        return false;
    }
    const int clicked = show_msgbox(m_parent, buyer_missing_html(layout), pic::information, 400,
                                    {QStringLiteral("继续导出"), QStringLiteral("中止导出")}, 1);
    return clicked != 1;
}

// The output folder: the trimmed text of the folder field, which must name something that exists.
std::optional<QString> XmlExportRun::check_xml_dir()
{
    const QString &typed = m_form.folder;
    const QString dir_xml = typed.trimmed();
    if (typed.isEmpty()) {
        tell(NO_FOLDER_HTML, pic::warning, 250);
        return std::nullopt;
    }
    if (dir_xml.isEmpty() || !QFileInfo::exists(dir_xml)) {
        tell(FOLDER_MISSING_HTML, pic::warning, 350);
        return std::nullopt;
    }
    return dir_xml;
}

// Gives the plan, or nothing after its message.
std::optional<XmlExportRun::Prepared> XmlExportRun::check_list(const TableCells &cells, Layout layout)
{
    const QStringList titles = salelist::column_titles();
    try {
        Prepared p;
        p.numbers = read_numbers(cells);
        p.plan = split(cells, p.numbers, threshold_cents(m_form.limitIndex));
        if (p.plan.isEmpty()) {
            tell(EMPTY_PLAN_HTML, pic::warning, 400);
            return std::nullopt;
        }
        check_texts(cells, m_form.fields, layout);
        return p;
    } catch (const RowRefusal &e) {
        tell(refusal_html(e.text(titles)), pic::warning, 400);
    } catch (const TextRefusal &e) {
        tell(refusal_html(e.text(titles)), pic::warning, 400);
    } catch (const InvoiceRefusal &e) {
        tell(refusal_html(e.message()), pic::warning, 400);
    }
    return std::nullopt;
}

// The buyer save of the export: the trimmed buyer values into KHXX (buyers::save_gmf). On a
// database error nothing is saved; it shows the box and returns false.
bool XmlExportRun::save_gmf(const QString &kh_mc, const QString &kh_sh, const QString &kh_dz, const QString &kh_zh)
{
    QString failure;
    try {
        buyers::save_gmf(kh_mc, kh_sh, kh_dz, kh_zh);
        return true;
    } catch (const std::exception &e) {
        failure = buyers::export_failure_text(e);
    }
    // The connection has rolled back and closed by now.
    tell(buyer_save_error_html(failure), pic::information, 350);
    return false;
}

void XmlExportRun::show_write_error(Layout layout, const QString &text)
{
    if (layout == Layout::Electronic)
        tell(text, pic::critical, 300);
    else
        show_write_error_box(text);
}

void XmlExportRun::finish_xml(const QString &dir_xml)
{
    // A settings file that cannot be written is reported; the files are written all the same.
    guarded(m_parent, [this] {
        settings::write_keys({{settings::Key::XLMDIR, m_form.folder},
                              {settings::Key::ISHEBIN, m_form.merge ? QStringLiteral("1") : QStringLiteral("0")}});
    });
    const int clicked = show_msgbox(m_parent, closing_question(dir_xml), pic::question, 250,
                                    {QStringLiteral("打开文件夹"), QStringLiteral("退出")}, 1, Qt::PlainText);
    if (clicked != 0)
        return;
    // The file manager may say only later that it could not open the folder.
    const QString failure = QStringLiteral("<p>无法打开导出文件夹：%1</p>").arg(html(QDir::toNativeSeparators(dir_xml)));
    const QFileInfo folder(dir_xml);
    if (folder.isDir())
        seams::open_or_tell(m_parent, folder.absoluteFilePath(), failure, pic::warning, 300);
    else
        tell(failure, pic::warning, 300);
}

void XmlExportRun::run()
{
    const Layout layout = layout_of(mod::TYPE_FAPIAO);
    const InvoiceFields &fields = m_form.fields;

    const QString kh_mc = fields.gmf_name.trimmed();
    const QString kh_sh = fields.gmf_suihao.trimmed();
    const QString kh_dz = fields.gmf_dizi.trimmed();
    const QString kh_zh = fields.gmf_zhanghao.trimmed();

    const std::optional<TableCells> cells = check_qindan();
    if (!cells)
        return;
    if (!check_gmf(layout, kh_mc, kh_sh))
        return;
    const std::optional<Prepared> prepared = check_list(*cells, layout);
    if (!prepared)
        return;
    if (!save_gmf(kh_mc, kh_sh, kh_dz, kh_zh))
        return;
    const std::optional<QString> dir_xml = check_xml_dir();
    if (!dir_xml)
        return;
    const int go = show_msgbox(m_parent, confirmation_html(m_form.rate, layout, prepared->plan), pic::information,
                               450, {QStringLiteral("继续导出"), QStringLiteral("取消")}, 1);
    if (go != 0)
        return;

    // Every file is built and encoded before the first one is written.
    const QVector<InvoiceFile> files =
        prepare_files(*cells, prepared->numbers, prepared->plan, fields, layout, &Clock::now);
    // What a killed export left there: a naming cut short is finished, temporaries go.
    prepare_output_folder(m_parent, *dir_xml);
    const WriteOutcome outcome = write_files(*dir_xml, files);
    if (!outcome.error.isEmpty()) {
        show_write_error(layout, write_error_html(outcome.error, outcome.written));
        return;
    }
    finish_xml(*dir_xml);
}

} // namespace

void writexml(QWidget *parent, const XmlExportForm &form, WorkerHost &host, ListTab &list)
{
    if (list.list_fill_held())
        return; // an export runs already
    // No export while a list is loading: its rows would rewrite the table under the export.
    if (!host.may_start_worker())
        return;
    FillHold hold(list);
    XmlExportRun run(parent, form);
    guarded(parent, [&run] { run.run(); });
}
