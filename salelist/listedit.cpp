// Changes to the list table: edited cells, a new tax rate, the context menu and row deletion.
#include "core/msgbox.h"
#include "core/numbers.h"
#include "core/state.h"
#include "mainwindow/mainwin.h"
#include "salelist/listtable.h"
#include "salelist/pricing.h"

#include <QMenu>

namespace {

QTableWidgetItem *code_item(const QString &code)
{
    auto *item = new QTableWidgetItem(code);
    item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return item;
}

bool feeds_pricing(int column)
{
    return column == pricing::C_SL || column == pricing::C_HSDJ || column == pricing::C_HSJE
        || column == pricing::C_BHSDJ || column == pricing::C_BHSJE;
}

} // namespace

void MainWin::table_qindan_modify(int row, int column)
{
    try {
        const QTableWidgetItem *changed = table_qindan->item(row, column);
        if (!changed)
            throw AppError(QStringLiteral("单元格没有内容"));
        const QString content = changed->text();
        table_qindan->blockSignals(true);
        if (column == pricing::C_MC && mod::num_bianma > 0) {
            // The item name decides the tax code: the first catalogue entry of that name.
            table_qindan->setItem(row, pricing::C_BM, code_item(QString()));
            const QString name = content.trimmed();
            const int entries = qMin(mod::bianma_name.size(), mod::bianma_code.size());
            for (int i = 0; i < entries; ++i) {
                if (mod::bianma_name.at(i) == name) {
                    table_qindan->setItem(row, pricing::C_BM, code_item(mod::bianma_code.at(i)));
                    break;
                }
            }
        } else if (feeds_pricing(column)) {
            listtable::reprice(this);
        }
    } catch (...) {
        // Nothing to tell: the cell keeps what the user typed.
    }
    table_qindan->blockSignals(false);
}

void MainWin::refresh_suilv()
{
    table_qindan->blockSignals(true);
    try {
        const QString text = txt_suilv->text().trimmed();
        if (!text.isEmpty()) {
            const auto rate = pricing::read_number(text);
            if (!rate || *rate >= 1 || *rate < 0) {
                show_msgbox(this, listtable::RATE_MESSAGE, pic::information, 200, {QStringLiteral("确定")});
            } else {
                // The list is priced with the rate as shown, with two decimals.
                const QString shown = num::fixed_text(*rate, 2);
                for (int r = 0; r < table_qindan->rowCount(); ++r) {
                    auto *item = new QTableWidgetItem(shown);
                    item->setTextAlignment(Qt::AlignCenter);
                    table_qindan->setItem(r, pricing::C_SUILV, item);
                }
                listtable::reprice(this);
            }
        }
    } catch (...) {
    }
    table_qindan->blockSignals(false);
}

void MainWin::generateMenu(const QPoint &pos)
{
    QMenu menu;
    menu.setStyleSheet(listtable::MENU_QSS);
    const bool listShown = table_qindan->item(0, pricing::C_MC) != nullptr;

    // The export entry "表格内容导出为Excel文件" (enabled by listShown, calls table_toexcel) and
    // the reload entry "重新加载表格数据" (enabled while mod::opened_file.trimmed() is not empty,
    // calls refreshtable) go here, in that order, before the deletion, once the workbook export
    // and the list loading are in place.
    QAction *deleteRow = menu.addAction(QStringLiteral("删除当前行"));
    deleteRow->setEnabled(listShown);

    // Mapped through the table widget itself, as the table's context menu has always opened.
    QAction *chosen = menu.exec(table_qindan->mapToGlobal(pos));
    if (chosen == deleteRow)
        qindan_del_row();
}

void MainWin::qindan_del_row()
{
    table_qindan->removeRow(table_qindan->currentRow());
    listtable::reprice(this);
}
