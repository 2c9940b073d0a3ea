// Keyboard and focus behaviour of the main window: Return chains through the buyer and
// seller fields, the next cell of the list table, the tax rate's label, the buyer tab.
#include "mainwindow/gui/mainwin.h"

#include "core/gui/table_look.h"
#include "core/taxrate.h"

namespace {
void focus_all(QLineEdit *next)
{
    next->selectAll();
    next->setFocus();
}
} // namespace

void MainWin::gmf_name_enter() { focus_all(txt_gmf_suihao); }
void MainWin::gmf_suihao_enter() { focus_all(txt_gmf_dizi); }
void MainWin::gmf_dizi_enter() { focus_all(txt_gmf_zhanghao); }
void MainWin::txt_xsf_name_enter() { focus_all(txt_xsf_suihao); }
void MainWin::txt_xsf_suihao_enter() { focus_all(txt_xsf_dizi); }
void MainWin::txt_xsf_dizi_enter() { focus_all(txt_xsf_zhanghao); }
void MainWin::txt_xsf_zhanghao_enter() { focus_all(txt_kpr); }
void MainWin::txt_kpr_enter() { focus_all(txt_skr); }
void MainWin::txt_skr_enter() { focus_all(txt_fhr); }

void MainWin::enterKeyPressed()
{
    tablelook::move_to_next_cell(table_qindan, tablelook::AtEnd::Leave);
}

void MainWin::txt_suilv_change()
{
    // An empty field, or a fragment on its way to a rate (a lone "."), keeps the label.
    const QString percent = taxrate::percent_text(txt_suilv->text());
    if (!percent.isEmpty())
        show_percent(percent);
}

void MainWin::show_percent(const QString &percent)
{
    lbl_suilv->setText(percent);
    // The label widens for a percentage longer than the form's width, never narrower.
    const int needed = lbl_suilv->fontMetrics().horizontalAdvance(percent) + lbl_suilv->width()
                       - lbl_suilv->contentsRect().width() + 2;
    if (needed > lbl_suilv->width())
        lbl_suilv->resize(needed, lbl_suilv->height());
}

void MainWin::changetab()
{
    if (tabWidget->currentIndex() == 2)
        txt_cha->setFocus();
}
