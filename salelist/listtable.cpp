// The list table: set-up, fill from list rows and recomputation from its own cells.
#include "salelist/listtable.h"

#include "core/errors.h"
#include "core/msgbox.h"
#include "core/numbers.h"
#include "core/state.h"
#include "mainwindow/mainwin.h"
#include "mainwindow/messages.h"
#include "salelist/delegates.h"
#include "salelist/pricing.h"
#include "salelist/table_look.h"

#include <QElapsedTimer>
#include <QHeaderView>
#include <QStatusBar>
#include <QTimer>

namespace listtable {

QStringList header_labels()
{
    return {QStringLiteral("商品全名"), QStringLiteral("货物或应税劳务名称"), QStringLiteral("税收分类编码"),
            QStringLiteral("规格型号"), QStringLiteral("单位"), QStringLiteral("数量"),
            QStringLiteral("含税单价"), QStringLiteral("含税金额"), QStringLiteral("税率"),
            QStringLiteral("不含税单价"), QStringLiteral("不含税金额"), QStringLiteral("税额")};
}

// The message text is built now, and the deferred lambda keeps its own copy, so the RowError may
// be gone by the time the box opens.
void show_row_error(MainWin *window, const pricing::RowError &error)
{
    const QString text = pricing::row_error_html(error);
    // The window is the context: the box is dropped if the window has gone meanwhile.
    QTimer::singleShot(0, window, [window, text] {
        show_msgbox(window, text, pic::warning, 300, {QStringLiteral("确定")});
    });
}

// Runs refreshTableValue and sorts its failures: a RowError is shown as a message, and any other
// exception, such as the AppError for a cell without an item, is dropped without a message.
void reprice(MainWin *window)
{
    try {
        window->refreshTableValue();
    } catch (const pricing::RowError &e) {
        show_row_error(window, e);
    } catch (...) {
        // Cells without items: no list has been loaded, there is nothing to price.
    }
    // refreshTableValue leaves the table's signals blocked when it throws from its own loop, so
    // they are unblocked here on every path.
    window->table_qindan->blockSignals(false);
}

} // namespace listtable

namespace {

// The table repaints at most this often while it fills.
constexpr qint64 REPAINT_INTERVAL_MS = 50;

// Columns up to and including C_GGXH are left-aligned; every later column is centred horizontally.
Qt::Alignment column_alignment(int column)
{
    return column <= pricing::C_GGXH ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignHCenter | Qt::AlignVCenter;
}

pricing::Mode price_mode(const MainWin &w)
{
    return w.radio_djlx_hs->isChecked() ? pricing::Mode::TaxIncluded : pricing::Mode::TaxExcluded;
}

} // namespace

// The old delegate is read before the new one is set. Deleting it is left to the event loop with
// deleteLater.
void MainWin::install_qindan_delegate(bool taxIncluded)
{
    QAbstractItemDelegate *before = table_qindan->itemDelegate();
    QAbstractItemDelegate *delegate = nullptr;
    if (taxIncluded)
        delegate = new DoubleOnlyDelegate(this);
    else
        delegate = new DoubleOnlyDelegate_Bhs(this);
    table_qindan->setItemDelegate(delegate);
    // Only our own delegates are deleted; the table's built-in one belongs to the table.
    if (qobject_cast<ListCellDelegate *>(before) && before != delegate)
        before->deleteLater();
}

// UniqueConnection keeps a second call from connecting the handlers twice, which would run
// table_qindan_modify twice per edited cell. The tax-included delegate is installed by default.
void MainWin::initable()
{
    init_table_look(table_qindan, QString::fromLatin1(tablelook::KEY_QINDAN),
                    QString::fromLatin1(tablelook::DEFAULT_QINDAN), listtable::header_labels(), true, true, [this] {
                        table_qindan->setSelectionBehavior(QAbstractItemView::SelectItems);
                        table_qindan->horizontalHeader()->setSectionsClickable(false);
                        table_qindan->verticalHeader()->setSectionsClickable(false);
                    });
    install_qindan_delegate(true);
    table_qindan->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(table_qindan, &QTableWidget::customContextMenuRequested, this, &MainWin::generateMenu,
            Qt::UniqueConnection);
    connect(table_qindan, &QTableWidget::cellChanged, this, &MainWin::table_qindan_modify, Qt::UniqueConnection);
}

void MainWin::fill_qindantable(const ListRows &list_qindan)
{
    // The whole list is priced before the table is touched: a row that cannot be priced leaves
    // the table, the totals and the total fields as they were.
    pricing::PricedList priced;
    try {
        priced = pricing::price_list(list_qindan, price_mode(*this));
    } catch (const pricing::RowError &e) {
        pBar->hide();
        frm_pbar->hide();
        table_qindan->blockSignals(false);
        statusBar()->showMessage(IDLE_STATUS_TEXT);
        listtable::show_row_error(this, e);
        return;
    }

    mod::total_jine = 0;
    mod::total_buhansui = 0;
    mod::total_suie = 0;
    // Blocked so that each setItem does not fire cellChanged into table_qindan_modify. That
    // handler would reprice and fill the table again from inside this fill.
    table_qindan->blockSignals(true);
    table_qindan->setRowCount(priced.rows.size());

    QElapsedTimer sinceRepaint;
    sinceRepaint.start();
    for (int r = 0; r < priced.rows.size(); ++r) {
        const pricing::RowCells &cells = priced.rows.at(r);
        for (int c = 0; c < pricing::COLUMNS; ++c) {
            auto *item = new QTableWidgetItem(cells[c]);
            item->setTextAlignment(column_alignment(c));
            table_qindan->setItem(r, c, item);
        }
        // Repaints are throttled by elapsed time, not by row count. For example, a fill lasting
        // 120 ms repaints after about 50 and 100 ms.
        if (sinceRepaint.elapsed() >= REPAINT_INTERVAL_MS) {
            table_qindan->repaint();
            sinceRepaint.restart();
        }
    }
    mod::total_jine = priced.totals.jine;
    mod::total_buhansui = priced.totals.buhansui;
    mod::total_suie = priced.totals.suie;

    txt_jine_hs->setText(num::fixed_text(mod::total_jine, 2));
    txt_suie->setText(num::fixed_text(mod::total_suie, 2));
    txt_jine_bhs->setText(num::fixed_text(mod::total_buhansui, 2));
    txt_jine_hs->setAlignment(Qt::AlignCenter);
    txt_suie->setAlignment(Qt::AlignCenter);
    txt_jine_bhs->setAlignment(Qt::AlignCenter);
    pBar->hide();
    frm_pbar->hide();
    table_qindan->blockSignals(false);
    // The standard template has no full-name column.
    table_qindan->setColumnWidth(pricing::C_SPQM, radio_excel_bz->isChecked() ? 0 : 250);
    statusBar()->showMessage(IDLE_STATUS_TEXT);
}

// Rebuilds a list from the table's own cells and hands it to fill_qindantable. Each row keeps the
// texts of columns C_SPQM to C_SL and the unit price of the current mode's column. Zeros fill the
// places that pricing recomputes.
void MainWin::refreshTableValue()
{
    table_qindan->blockSignals(true);
    const bool included = radio_djlx_hs->isChecked();
    const int priceColumn = included ? pricing::C_HSDJ : pricing::C_BHSDJ;
    const int rows = table_qindan->rowCount();

    auto cell = [this](int r, int c) -> QString {
        const QTableWidgetItem *item = table_qindan->item(r, c);
        // An absent item throws AppError. reprice drops it without a message, which covers a table
        // that has rows but no loaded list.
        if (!item)
            throw AppError(QStringLiteral("第 %1 行第 %2 列没有内容").arg(r + 1).arg(c + 1));
        return item->text();
    };

    ListRows list;
    list.reserve(rows);
    for (int r = 0; r < rows; ++r) {
        ListRow row;
        row.reserve(LIST_ROW_FIELDS);
        for (int c = pricing::C_SPQM; c <= pricing::C_SL; ++c)
            row << cell(r, c);
        const QString name = row.at(F_MC).toString();

        // A price that does not read as a number ends the whole rebuild with a RowError naming the
        // row, before the table is changed.
        const auto price = pricing::read_number(cell(r, priceColumn));
        if (!price)
            throw pricing::RowError(r, pricing::Fault::PriceNoNumber, name);
        row << num::shortest_text(*price) << 0.0 << 0.0;

        const QString rateText = cell(r, pricing::C_SUILV);
        // An empty rate cell falls back to the rate field. For example, a cell "" with field text
        // "0.13" reads as 0.13. No range check is made here.
        const auto rate = pricing::read_number(rateText.isEmpty() ? txt_suilv->text() : rateText);
        if (!rate)
            throw pricing::RowError(r, pricing::Fault::RateNoNumber, name);
        row << *rate << 0.0 << 0.0 << 0.0;
        list << row;
    }
    // fill_qindantable handles its own pricing RowError by showing it and returning, so only the
    // errors thrown above reach the caller.
    fill_qindantable(list);
    table_qindan->blockSignals(false);
}
