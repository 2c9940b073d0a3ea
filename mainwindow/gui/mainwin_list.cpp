// The main window's handlers of the sales-list table and its loading. Each hands the work to
// the list table's controller (salelist/gui/listtable.h), the readers (salelist/readers.h) or
// the column-mapping dialog (salelist/gui/zdywin.h) with what the widgets hold.
#include "mainwindow/gui/mainwin.h"
#include "mainwindow/gui/progress_frame.h"

#include "catalogue/codes/lookup_lists.h"
#include "core/errors.h"
#include "core/gui/slices.h"
#include "core/gui/msgbox.h"
#include "core/helpers.h"
#include "core/messages.h"
#include "core/settings.h"
#include "core/state.h"
#include "core/taxrate.h"
#include "platform/gui/dialogs.h"
#include "salelist/columns.h"
#include "salelist/gui/listtable.h"
#include "salelist/gui/zdywin.h"
#include "salelist/readers.h"
#include "salelist/zdymap.h"

#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QTimer>

namespace {

// Tells the user which row could not be priced. The box opens once control is back in the
// event loop, so an edit that is being committed ends first; the window is the box's context,
// so the box is dropped if the window has gone meanwhile.
void show_row_error(MainWin *window, const salelist::RowError &error)
{
    const QString text = salelist::row_error_html(error);
    QTimer::singleShot(0, window, [window, text] {
        show_msgbox(window, text, pic::warning, 300, {QStringLiteral("确定")});
    });
}

} // namespace

salelist::Mode MainWin::price_mode() const
{
    return radio_djlx_hs->isChecked() ? salelist::Mode::TaxIncluded : salelist::Mode::TaxExcluded;
}

void MainWin::install_qindan_delegate(bool taxIncluded)
{
    m_qindan->install_delegate(taxIncluded);
}

void MainWin::initable()
{
    pBar->setValue(1);
    lab = m_qindan->setup(settings::read_table_widths(settings::Key::TABLEQD));
    connect(table_qindan, &QTableWidget::customContextMenuRequested, this, &MainWin::generateMenu,
            Qt::UniqueConnection);
    connect(table_qindan, &QTableWidget::cellChanged, this, &MainWin::table_qindan_modify, Qt::UniqueConnection);
}

void MainWin::fill_qindantable(const ListRows &list_qindan)
{
    // Rows from a reader are filled with the layout that reader was started with, whatever the
    // layout buttons or a later, cancelled load say by now.
    const auto *reader = qobject_cast<const salelist::Reader *>(sender());
    const QString layout = reader ? reader->layout() : mod::type_qindan;
    deliver_list(list_qindan, layout);
    // The reader has let go of its rows by now: the call that brought them would free them here,
    // once this returns. A copy kept a moment longer makes the freeing happen aside.
    QTimer::singleShot(0, this, [rows = list_qindan]() mutable { slices::let_go(std::move(rows)); });
}

void MainWin::deliver_list(const ListRows &rows, const QString &layout)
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

void MainWin::fill_read_rows(const ListRows &rows, const QString &layout)
{
    if (fill_list(rows, layout))
        m_shownFile = m_readingFile;
    else
        back_to_shown_list();
}

bool MainWin::fill_list(const ListRows &rows, const QString &layout)
{
    bool filled = true;
    try {
        // The reader's progress has reached its end; the bar now follows the rows filled.
        m_qindan->fill(rows, price_mode(), layout, frame_progress(this));
        // The standard template has no full-name column.
        table_qindan->setColumnWidth(salelist::C_SPQM, radio_excel_bz->isChecked() ? 0 : 250);
    } catch (const salelist::RowError &e) {
        // The table, the totals and the total fields stay as they were.
        table_qindan->blockSignals(false);
        show_row_error(this, e);
        filled = false;
    }
    end_progress();
    return filled;
}

void MainWin::back_to_shown_list()
{
    mod::opened_file = m_shownFile;
    setWindowTitle(m_shownFile.isEmpty() ? mod::myname
                                         : mod::myname + QStringLiteral("    [") + m_shownFile + QLatin1Char(']'));
}

void MainWin::refreshTableValue()
{
    table_qindan->blockSignals(true);
    ListRows rows = m_qindan->rows_from_cells(price_mode(), txt_suilv->text());
    fill_list(rows, m_qindan->layout());
    slices::let_go(std::move(rows));
    table_qindan->blockSignals(false);
}

void MainWin::reprice()
{
    // Before a list is loaded the table holds empty rows: there is nothing to price.
    if (m_qindan->has_list()) {
        try {
            refreshTableValue();
        } catch (const salelist::RowError &e) {
            show_row_error(this, e);
        } catch (const AppError &e) {
            qWarning("list not re-priced: %s", e.what());
        }
    }
    table_qindan->blockSignals(false);
}

void MainWin::table_qindan_modify(int row, int column)
{
    // A cell without an item has nothing to tell.
    if (!table_qindan->item(row, column))
        return;
    table_qindan->blockSignals(true);
    if (column == salelist::C_MC && mod::num_bianma > 0)
        m_qindan->look_up_code(row, catalogue_copy());
    else if (listtable::feeds_pricing(column))
        reprice();
    table_qindan->blockSignals(false);
}

void MainWin::refresh_suilv()
{
    table_qindan->blockSignals(true);
    const QString text = txt_suilv->text().trimmed();
    if (!text.isEmpty()) {
        if (const auto rate = taxrate::parse(text)) {
            // The list is priced with the rate as shown, with two decimals.
            m_qindan->set_rate(taxrate::cell_text(*rate));
            reprice();
        } else {
            show_msgbox(this, taxrate::MESSAGE, pic::information, 200, {QStringLiteral("确定")});
        }
    }
    table_qindan->blockSignals(false);
}

void MainWin::generateMenu(const QPoint &pos)
{
    QMenu menu;
    menu.setStyleSheet(listtable::MENU_QSS);
    const bool listShown = table_qindan->item(0, salelist::C_MC) != nullptr;

    QAction *toExcel = menu.addAction(QStringLiteral("表格内容导出为Excel文件"));
    toExcel->setEnabled(listShown);
    QAction *reload = menu.addAction(QStringLiteral("重新加载表格数据"));
    reload->setEnabled(!mod::opened_file.trimmed().isEmpty());
    QAction *deleteRow = menu.addAction(QStringLiteral("删除当前行"));
    deleteRow->setEnabled(listShown);

    // Mapped through the table widget itself, as the table's context menu has always opened.
    QAction *chosen = menu.exec(table_qindan->mapToGlobal(pos));
    if (chosen == toExcel)
        table_toexcel();
    else if (chosen == reload)
        refreshtable();
    else if (chosen == deleteRow)
        qindan_del_row();
}

void MainWin::qindan_del_row()
{
    m_qindan->delete_current_row();
    reprice();
}

namespace {

const QString OK_BUTTON = QStringLiteral("确定");

// The list layout of the first checked layout button; the current one when none is checked.
QString checked_layout(const MainWin &w, const QString &current)
{
    const std::pair<QRadioButton *, const char *> buttons[] = {
        {w.radio_excel_xs, "xs"}, {w.radio_excel_hz, "hz"}, {w.radio_excel_bz, "bz"}, {w.radio_excel_zdy, "zdy"}};
    for (const auto &[button, code] : buttons)
        if (button->isChecked())
            return QLatin1String(code);
    return current;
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

QString failure_text(const std::exception &e)
{
    if (const auto *app = dynamic_cast<const AppError *>(&e))
        return app->message();
    return QString::fromLocal8Bit(e.what());
}

} // namespace

void MainWin::open_qindan()
{
    tabWidget->setCurrentIndex(0);
    // A reload before any workbook was chosen does nothing more.
    if (mod::is_refreshtable && mod::opened_file.trimmed().isEmpty())
        return;
    // One read at a time: a second start is refused before anything is asked.
    if (!may_start_worker())
        return;
    // Every row carries the tax rate: a rate that is no rate is refused before anything is read.
    if (!taxrate::parse(txt_suilv->text())) {
        show_msgbox(this, taxrate::MESSAGE, pic::information, 200, {OK_BUTTON});
        return;
    }

    QString path;
    if (!mod::is_refreshtable) {
        path = seams::getOpenFileName(this, QStringLiteral("打开"), settings::last_dir_start(cwd),
                                      QStringLiteral("Excel Files(*.xls *.xlsx);;All Files (*)"));
        if (!path.isEmpty()) {
            mod::opened_file = QDir::toNativeSeparators(path);
            setWindowTitle(mod::myname + QStringLiteral("    [") + mod::opened_file + QLatin1Char(']'));
            remember_dir(QFileInfo(path).path());
        }
    } else {
        path = mod::opened_file;
    }
    if (path.trimmed().isEmpty())
        return;
    if (!QFileInfo(path).isFile()) {
        show_msgbox(this, QStringLiteral("<p>文件不存在！ </p><p>所选择的清单文件不存在！请重新选择。"), pic::warning,
                    200, {OK_BUTTON});
        back_to_shown_list();
        return;
    }

    mod::file_qindan = path;
    m_readingFile = mod::opened_file;
    show_status(QStringLiteral("正在导入清单文件： ") + mod::opened_file);
    mod::G_sulv = txt_suilv->text().trimmed();
    mod::type_qindan = checked_layout(*this, mod::type_qindan);
    pBar->setValue(1);
    pBar->repaint();
    install_qindan_delegate(radio_djlx_hs->isChecked());

    const QString layout = mod::type_qindan;
    if (layout == QLatin1String("zdy") && !map_columns())
        return;
    start_reader(layout);
}

bool MainWin::map_columns()
{
    try {
        mod::str_row = salelist::read_preview(mod::file_qindan);
        if (FrmZdy)
            FrmZdy->deleteLater();
        FrmZdy = new zdyWin();
        FrmZdy->setParent(this);
        FrmZdy->setWindowFlags(Qt::Window);
        FrmZdy->setWindowModality(Qt::ApplicationModal);
        run_zdy(*FrmZdy);
    } catch (const std::exception &e) {
        show_msgbox(this, QStringLiteral("<p>清单文件预览时出错！！ </p><p>") + html(failure_text(e)) +
                              QStringLiteral("</p>"),
                    pic::information, 300, {OK_BUTTON});
        back_to_shown_list();
        show_status(QStringLiteral("准备就绪"));
        return false;
    }
    // "titleRow" 0: the dialog ended without OK; the list shown stays.
    if (mod::dict_col.value(salelist::TITLE_ROW_KEY, 0) != 0)
        return true;
    back_to_shown_list();
    return false;
}

void MainWin::start_reader(const QString &layout)
{
    try {
        show_pbar_frame();
        const bool hebin = chkBox_same->isChecked();
        const CatalogueCopy catalogue = catalogue_copy();
        Worker *reader = nullptr;
        if (layout == QLatin1String("bz"))
            reader = new salelist::Thread_bz(this, hebin, catalogue);
        else if (layout == QLatin1String("zdy"))
            reader = new salelist::Thread_zdy(this, hebin, catalogue);
        else
            reader = new salelist::Thread(this, hebin, catalogue);
        if (!start_worker(reader))
            end_progress();
    } catch (const std::exception &e) {
        show_msgbox(this, QStringLiteral("<p>打开清单时线程出错！！ </p><p>") + html(failure_text(e)) +
                              QStringLiteral("</p>"),
                    pic::information, 300, {OK_BUTTON});
        back_to_shown_list();
        // Nothing is being imported any more.
        end_progress();
    }
}

void MainWin::refreshtable()
{
    // Reset however open_qindan returns.
    struct Reset
    {
        ~Reset() { mod::is_refreshtable = false; }
    } reset;
    mod::is_refreshtable = true;
    open_qindan();
}
