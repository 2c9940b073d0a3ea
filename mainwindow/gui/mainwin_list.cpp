// The main window's handlers of the sales-list table and its loading. Each hands the work to
// the list table's controller (salelist/gui/listtable.h) with what the widgets hold.
#include "mainwindow/gui/mainwin.h"

#include "catalogue/codes/lookup_lists.h"
#include "core/errors.h"
#include "core/gui/msgbox.h"
#include "core/state.h"
#include "core/taxrate.h"
#include "mainwindow/settings.h"
#include "salelist/gui/listtable.h"

#include <QMenu>
#include <QTimer>

namespace {

// Tells the user which row could not be priced. The box opens once control is back in the
// event loop, so an edit that is being committed ends first; the window is the box's context,
// so the box is dropped if the window has gone meanwhile.
void show_row_error(MainWin *window, const pricing::RowError &error)
{
    const QString text = pricing::row_error_html(error);
    QTimer::singleShot(0, window, [window, text] {
        show_msgbox(window, text, pic::warning, 300, {QStringLiteral("确定")});
    });
}

} // namespace

pricing::Mode MainWin::price_mode() const
{
    return radio_djlx_hs->isChecked() ? pricing::Mode::TaxIncluded : pricing::Mode::TaxExcluded;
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
    fill_list(list_qindan, mod::type_qindan);
}

void MainWin::fill_list(const ListRows &rows, const QString &layout)
{
    try {
        m_qindan->fill(rows, price_mode(), layout);
        // The standard template has no full-name column.
        table_qindan->setColumnWidth(pricing::C_SPQM, radio_excel_bz->isChecked() ? 0 : 250);
    } catch (const pricing::RowError &e) {
        // The table, the totals and the total fields stay as they were.
        table_qindan->blockSignals(false);
        show_row_error(this, e);
    }
    end_progress();
}

void MainWin::refreshTableValue()
{
    table_qindan->blockSignals(true);
    const ListRows rows = m_qindan->rows_from_cells(price_mode(), txt_suilv->text());
    fill_list(rows, m_qindan->layout());
    table_qindan->blockSignals(false);
}

void MainWin::reprice()
{
    // Before a list is loaded the table holds empty rows: there is nothing to price.
    if (m_qindan->has_list()) {
        try {
            refreshTableValue();
        } catch (const pricing::RowError &e) {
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
    if (column == pricing::C_MC && mod::num_bianma > 0)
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
    const bool listShown = table_qindan->item(0, pricing::C_MC) != nullptr;

    QAction *toExcel = menu.addAction(QStringLiteral("表格内容导出为Excel文件"));
    toExcel->setEnabled(listShown);
    // The reload entry "重新加载表格数据" (enabled while mod::opened_file.trimmed() is not empty,
    // calls refreshtable) goes here, before the deletion, once the list loading is in place.
    QAction *deleteRow = menu.addAction(QStringLiteral("删除当前行"));
    deleteRow->setEnabled(listShown);

    // Mapped through the table widget itself, as the table's context menu has always opened.
    QAction *chosen = menu.exec(table_qindan->mapToGlobal(pos));
    if (chosen == toExcel)
        table_toexcel();
    else if (chosen == deleteRow)
        qindan_del_row();
}

void MainWin::qindan_del_row()
{
    m_qindan->delete_current_row();
    reprice();
}

void MainWin::open_qindan() {}
void MainWin::refreshtable() {}
