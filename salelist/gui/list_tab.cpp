// The sales-list tab: the list table's handlers and the loading of a workbook. The pricing and
// the fill are the list table's (salelist/gui/list_table.h), the read is the readers'
// (salelist/readers.h), the column map the mapping dialog's (salelist/gui/zdy_win.h).
#include "salelist/gui/list_tab.h"

#include "catalogue/codes/lookup_lists.h"
#include "core/errors.h"
#include "core/gui/msgbox.h"
#include "core/gui/slices.h"
#include "core/gui/worker_host.h"
#include "core/helpers.h"
#include "core/settings.h"
#include "core/state.h"
#include "core/taxrate.h"
#include "platform/gui/dialogs.h"
#include "salelist/gui/list_table.h"
#include "salelist/gui/zdy_win.h"
#include "salelist/readers.h"
#include "salelist/zdy_map.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>

using salelist::Layout;

namespace {

// Tells the user which row could not be priced. The box opens once control is back in the
// event loop, so an edit that is being committed ends first; the window is the box's context,
// so the box is dropped if the window has gone meanwhile.
void show_row_error(QWidget *window, const salelist::RowError &error)
{
    const QString text = salelist::row_error_html(error);
    QTimer::singleShot(0, window, [window, text] { notice(window, text, pic::warning, 300); });
}

// Runs the work; a failure is told in a box: the heading, then the failure's text.
bool run_or_tell(QWidget *parent, const QString &heading, const std::function<void()> &work)
{
    return guarded(work, [parent, &heading](const QString &failure) {
        notice(parent, QStringLiteral("<p>%1</p><p>%2</p>").arg(heading, html(failure)), pic::information, 300);
    });
}

// The part of a progress from `from` to `to` percent of the whole: a piece of work told by its
// own steps moves the bar through that part only.
slices::Progress share(const slices::Progress &whole, int from, int to)
{
    return [whole, from, to](int done, int total) {
        const qint64 steps = qint64(std::max(total, 1)) * 100;
        const qint64 at = qint64(std::max(total, 1)) * from + qint64(done) * (to - from);
        whole(int(at * 1000 / steps), 1000);
    };
}

// The folder of the workbook chosen last; failing to remember it does not stop the import.
void remember_dir(const QString &dir)
{
    try {
        settings::write_keys({{settings::Key::LASTDIR, dir}});
    } catch (const AppError &e) {
        qWarning("LASTDIR not written: %s", e.what());
    }
}

} // namespace

ListTab::ListTab(const Widgets &widgets, QindanTable &table, WorkerHost &host, QString title, QString startDir,
                 QObject *parent)
    : QObject(parent), m_w(widgets), m_table(table), m_host(host), m_title(std::move(title)),
      m_startDir(std::move(startDir))
{
    connect(&m_host, &WorkerHost::readStopped, this, &ListTab::back_to_shown_list);
    connect(&m_host, &WorkerHost::rowsRead, this, &ListTab::deliver_read);
}

salelist::Mode ListTab::price_mode() const
{
    return m_w.taxIncluded->isChecked() ? salelist::Mode::TaxIncluded : salelist::Mode::TaxExcluded;
}

QLabel *ListTab::initable()
{
    m_host.bar()->setValue(1);
    QLabel *corner = m_table.setup(settings::read_table_widths(settings::Key::TABLEQD));
    QTableWidget *table = m_table.table();
    connect(table, &QTableWidget::customContextMenuRequested, this, &ListTab::generateMenu, Qt::UniqueConnection);
    connect(table, &QTableWidget::cellChanged, this, &ListTab::table_qindan_modify, Qt::UniqueConnection);
    return corner;
}

void ListTab::fill_qindantable(const ListRows &rows, Layout layout)
{
    deliver_list(rows, layout);
    // The caller has let go of its rows by now: the call that brought them would free them here,
    // once this returns. A copy kept a moment longer makes the freeing happen aside.
    QTimer::singleShot(0, this, [rows]() mutable { slices::let_go(std::move(rows)); });
}

void ListTab::deliver_read(const ReaderWorker *worker, const ListRows &rows)
{
    // Rows from a reader are filled with the layout that reader was started with, whatever the
    // layout buttons or a later, cancelled load say by now.
    const auto *reader = qobject_cast<const salelist::Reader *>(worker);
    fill_qindantable(rows, reader ? reader->layout() : m_lastLayout);
}

void ListTab::deliver_list(const ListRows &rows, Layout layout)
{
    if (m_fillHeld) {
        // An export reads the table: these rows are filled in when it ends.
        m_heldFill.emplace(rows, layout);
        return;
    }
    if (slices::busy()) {
        // Rows that come while other work changes the table in slices wait for it to end.
        QTimer::singleShot(slices::SLICE_MS, this, [this, rows, layout] { deliver_list(rows, layout); });
        return;
    }
    fill_read_rows(rows, layout);
}

void ListTab::fill_read_rows(const ListRows &rows, Layout layout)
{
    if (fill_list(rows, layout))
        m_shownFile = m_readingFile;
    else
        back_to_shown_list();
}

bool ListTab::fill_list(const ListRows &rows, Layout layout, const slices::Progress &progress)
{
    QTableWidget *table = m_table.table();
    bool filled = true;
    try {
        // The reader's progress has reached its end; the bar now follows the rows filled.
        m_table.fill(rows, price_mode(), layout, progress ? progress : m_host.progress());
        // The standard template has no full-name column.
        table->setColumnWidth(salelist::C_SPQM, m_w.layoutBz->isChecked() ? 0 : 250);
    } catch (const salelist::RowError &e) {
        // The table, the totals and the total fields stay as they were.
        table->blockSignals(false);
        show_row_error(m_w.window, e);
        filled = false;
    }
    if (!progress)
        m_host.end_progress();
    return filled;
}

void ListTab::hold_list_fill(bool hold)
{
    m_fillHeld = hold;
    if (hold || !m_heldFill)
        return;
    const QPair<ListRows, Layout> held = *m_heldFill;
    m_heldFill.reset();
    fill_read_rows(held.first, held.second);
}

void ListTab::set_opened_file(const QString &path)
{
    m_openedFile = path;
    mod::opened_file = path;
}

void ListTab::show_title(const QString &file)
{
    m_w.window->setWindowTitle(file.isEmpty() ? m_title : m_title + QStringLiteral("    [") + file + QLatin1Char(']'));
}

void ListTab::back_to_shown_list()
{
    set_opened_file(m_shownFile);
    show_title(m_shownFile);
}

void ListTab::refreshTableValue()
{
    refill(std::nullopt);
}

bool ListTab::refill(const std::optional<QString> &rateText)
{
    QTableWidget *table = m_table.table();
    table->blockSignals(true);
    // Reading the cells takes about a third of the time of the whole; the bar goes on through
    // the fill. It shows from the first slice the event loop gets.
    constexpr int READING = 35;
    // A list being read in a worker (the old list stays editable meanwhile) keeps the frame,
    // its bar and the status text to itself.
    const bool ownFrame = !m_host.current();
    bool shown = false;
    const slices::Progress bar = [&shown, frame = ownFrame ? m_host.progress() : slices::Progress()](int done,
                                                                                                     int total) {
        shown = true;
        if (frame)
            frame(done, total);
    };
    ListRows rows;
    try {
        rows = m_table.rows_from_cells(price_mode(), m_w.rate->text(), rateText, share(bar, 0, READING));
    } catch (...) {
        if (shown && ownFrame)
            m_host.end_progress();
        throw;
    }
    const bool filled = fill_list(rows, m_table.layout(), share(bar, READING, 100));
    if (ownFrame)
        m_host.end_progress();
    slices::let_go(std::move(rows));
    table->blockSignals(false);
    return filled;
}

void ListTab::reprice(const std::optional<QString> &rateText)
{
    // Before a list is loaded the table holds empty rows: there is nothing to price.
    bool priced = false;
    if (m_table.has_list()) {
        try {
            priced = refill(rateText);
        } catch (const salelist::RowError &e) {
            show_row_error(m_w.window, e);
        } catch (const AppError &e) {
            qWarning("list not re-priced: %s", e.what());
        }
    }
    // A list that cannot be priced keeps its amounts; its rate cells take the new rate, so that
    // pricing it once the row is mended gives the new rate's amounts.
    if (rateText && !priced)
        m_table.set_rate(*rateText);
    m_table.table()->blockSignals(false);
}

void ListTab::table_qindan_modify(int row, int column)
{
    QTableWidget *table = m_table.table();
    // A cell without an item has nothing to tell.
    if (!table->item(row, column))
        return;
    table->blockSignals(true);
    if (column == salelist::C_MC) {
        if (const CatalogueCopy catalogue = catalogue_copy(); catalogue.count > 0)
            m_table.look_up_code(row, catalogue);
    } else if (listtable::feeds_pricing(column)) {
        reprice();
    }
    table->blockSignals(false);
}

void ListTab::refresh_suilv()
{
    QTableWidget *table = m_table.table();
    table->blockSignals(true);
    const QString text = m_w.rate->text().trimmed();
    if (!text.isEmpty()) {
        if (const auto rate = taxrate::parse(text)) {
            // The list is priced with the rate as shown, with two decimals.
            reprice(taxrate::cell_text(*rate));
        } else {
            notice(m_w.window, taxrate::MESSAGE, pic::information, 200);
        }
    }
    table->blockSignals(false);
}

void ListTab::generateMenu(const QPoint &pos)
{
    QTableWidget *table = m_table.table();
    QMenu menu;
    menu.setStyleSheet(listtable::MENU_QSS);
    const bool listShown = table->item(0, salelist::C_MC) != nullptr;

    QAction *toExcel = menu.addAction(QStringLiteral("表格内容导出为Excel文件"));
    toExcel->setEnabled(listShown);
    QAction *reload = menu.addAction(QStringLiteral("重新加载表格数据"));
    reload->setEnabled(!m_openedFile.trimmed().isEmpty());
    QAction *deleteRow = menu.addAction(QStringLiteral("删除当前行"));
    deleteRow->setEnabled(listShown);

    // Mapped through the table widget itself, as the table's context menu has always opened.
    QAction *chosen = menu.exec(table->mapToGlobal(pos));
    if (chosen == toExcel)
        emit exportRequested();
    else if (chosen == reload)
        refreshtable();
    else if (chosen == deleteRow)
        qindan_del_row();
}

void ListTab::qindan_del_row()
{
    m_table.delete_current_row();
    reprice();
}

Layout ListTab::checked_layout() const
{
    const std::pair<QRadioButton *, Layout> buttons[] = {
        {m_w.layoutXs, Layout::xs}, {m_w.layoutHz, Layout::hz}, {m_w.layoutBz, Layout::bz}, {m_w.layoutZdy, Layout::zdy}};
    for (const auto &[button, layout] : buttons)
        if (button->isChecked())
            return layout;
    return m_lastLayout;
}

void ListTab::refreshtable()
{
    const mod::RefreshScope reloading;
    open_qindan(true);
}

void ListTab::open_qindan(bool reload)
{
    m_w.tabs->setCurrentIndex(0);
    // A reload before any workbook was chosen does nothing more.
    if (reload && m_openedFile.trimmed().isEmpty())
        return;
    // One read at a time: a second start is refused before anything is asked.
    if (!m_host.may_start_worker())
        return;
    // Every row carries the tax rate: a rate that is no rate is refused before anything is read.
    if (!taxrate::parse(m_w.rate->text())) {
        notice(m_w.window, taxrate::MESSAGE, pic::information, 200);
        return;
    }

    QString path;
    if (!reload) {
        path = seams::getOpenFileName(m_w.window, QStringLiteral("打开"), settings::last_dir_start(m_startDir),
                                      QStringLiteral("Excel Files(*.xls *.xlsx);;All Files (*)"));
        if (!path.isEmpty()) {
            set_opened_file(QDir::toNativeSeparators(path));
            show_title(m_openedFile);
            remember_dir(QFileInfo(path).path());
        }
    } else {
        path = m_openedFile;
    }
    if (path.trimmed().isEmpty())
        return;
    if (!QFileInfo(path).isFile()) {
        notice(m_w.window, QStringLiteral("<p>文件不存在！ </p><p>所选择的清单文件不存在！请重新选择。"), pic::warning,
               200);
        back_to_shown_list();
        return;
    }

    salelist::ReadJob job;
    job.file = path;
    job.layout = checked_layout();
    job.rate = m_w.rate->text().trimmed();
    mod::file_qindan = job.file;
    mod::type_qindan = salelist::layout_code(job.layout);
    mod::G_sulv = job.rate;
    m_lastLayout = job.layout;
    m_readingFile = m_openedFile;
    m_host.show_status(QStringLiteral("正在导入清单文件： ") + m_openedFile);
    m_host.bar()->setValue(1);
    m_host.bar()->repaint();
    m_table.install_delegate(m_w.taxIncluded->isChecked());

    if (job.layout == Layout::zdy) {
        std::optional<QMap<QString, int>> columns = map_columns(job.file);
        if (!columns)
            return;
        job.columns = *columns;
    }
    start_reader(job);
}

std::optional<QMap<QString, int>> ListTab::map_columns(const QString &file)
{
    QMap<QString, int> columns;
    const bool previewed = run_or_tell(m_w.window, QStringLiteral("清单文件预览时出错！！ "), [&] {
        const QList<PreviewRow> preview = salelist::read_preview(file);
        mod::str_row = preview;
        if (m_mapping)
            m_mapping->deleteLater();
        m_mapping = new zdyWin(preview);
        m_mapping->setParent(m_w.window);
        m_mapping->setWindowFlags(Qt::Window);
        m_mapping->setWindowModality(Qt::ApplicationModal);
        run_zdy(*m_mapping);
        columns = m_mapping->column_map();
    });
    if (!previewed) {
        back_to_shown_list();
        m_host.show_status(QStringLiteral("准备就绪"));
        return std::nullopt;
    }
    // "titleRow" 0: the dialog ended without OK; the list shown stays.
    if (columns.value(salelist::TITLE_ROW_KEY, 0) != 0)
        return columns;
    back_to_shown_list();
    return std::nullopt;
}

void ListTab::start_reader(const salelist::ReadJob &job)
{
    const bool started = run_or_tell(m_w.window, QStringLiteral("打开清单时线程出错！！ "), [&] {
        m_host.show_frame();
        const bool hebin = m_w.merge->isChecked();
        const CatalogueCopy catalogue = catalogue_copy();
        Worker *reader = nullptr;
        QObject *owner = m_w.window;
        if (job.layout == Layout::bz)
            reader = new salelist::Thread_bz(owner, hebin, catalogue, job);
        else if (job.layout == Layout::zdy)
            reader = new salelist::Thread_zdy(owner, hebin, catalogue, job);
        else
            reader = new salelist::Thread(owner, hebin, catalogue, job);
        if (!m_host.start(reader))
            m_host.end_progress();
    });
    if (!started) {
        back_to_shown_list();
        // Nothing is being imported any more.
        m_host.end_progress();
    }
}
