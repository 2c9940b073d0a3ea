#include "coding/gui/fuma.h"

#include "coding/xinghao_lookup.h"
#include "core/errors.h"
#include "core/gui/msgbox.h"
#include "core/helpers.h"
#include "mainwindow/gui/mainwin.h"
#include "salelist/pricing.h"

#include <QSignalBlocker>

#include <algorithm>
#include <QTableWidget>

namespace {

void notice(MainWin *window, const QString &text, int width)
{
    show_msgbox(window, text, pic::information, width, {QStringLiteral("确定")});
}

} // namespace

void fuma(MainWin *window)
{
    try {
        reload_catalogue();
    } catch (const AppError &e) {
        // Coding against the lists of an earlier load would give codes the user cannot see.
        show_msgbox(window,
                    QStringLiteral("<p>无法读取商品编码，未赋码：</p><p>%1</p>").arg(html(e.message())),
                    pic::warning, 350, {QStringLiteral("确定")});
        return;
    }
    const CatalogueCopy catalogue = catalogue_copy();
    if (catalogue.count == 0) {
        notice(window,
               QStringLiteral("<p>未发现商品编码信息！</p><p>请先在【商品编码】选项卡内新增或导入编码信息。</p>"),
               300);
        return;
    }
    xinghao(window, catalogue);
}

void xinghao(MainWin *window, const CatalogueCopy &catalogue)
{
    QTableWidget *table = window->table_qindan;
    // Loading a list fills every cell; a blank quantity in row 0 means no list is shown. A cell
    // of blanks is not empty.
    const QTableWidgetItem *quantity = table->item(0, pricing::C_SL);
    if (!quantity || quantity->text().isEmpty()) {
        notice(window, QStringLiteral("<p>表格为空！</p>"), 150);
        return;
    }

    const int rows = table->rowCount();
    QProgressBar *bar = window->pBar;
    bar->setRange(0, rows);
    bar->setValue(1);
    window->show_pbar_frame();
    {
        // The writes below must not reach the table's cell-change handler.
        const QSignalBlocker blocker(table);
        table->setUpdatesEnabled(false);
        const coding::CodeIndex index(catalogue);
        // The bar moves by the row number; it shows no finer step than half a percent, and
        // each move costs a style query, so it is moved only at those steps.
        const int step = std::max(1, rows / 200);
        for (int r = 0; r < rows; ++r) {
            if (r % step == 0)
                bar->setValue(r);
            const QTableWidgetItem *name = table->item(r, pricing::C_MC);
            auto *code = new QTableWidgetItem(index.code_for(name ? name->text() : QString()));
            code->setTextAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
            table->setItem(r, pricing::C_BM, code);
        }
        table->setUpdatesEnabled(true);
    }
    bar->hide();
    window->frm_pbar->hide();
    bar->setValue(1);
    notice(window, QStringLiteral("<p>赋码完成！</p>"), 150);
}
