// The main window's handlers of the product-code tab. Each hands the work to the product-code
// table's controller (catalogue/codes/gui/bianma_table.h).
#include "mainwindow/gui/mainwin.h"

#include "catalogue/codes/gui/bianma_table.h"
#include "core/errors.h"
#include "core/gui/msgbox.h"
#include "core/helpers.h"
#include "mainwindow/settings.h"

void MainWin::initable_bianma()
{
    m_catalogueError.clear();
    load_table_bianma(false, &m_catalogueError);
}

bool MainWin::load_table_bianma(bool keepWidths, QString *error)
{
    pBar->setValue(1);
    lab = m_bianma->setup(keepWidths ? QVector<int>{} : settings::read_table_widths(settings::Key::TABLEBM));
    try {
        m_bianma->load();
        return true;
    } catch (const AppError &e) {
        if (error)
            *error = e.message();
    }
    // The table keeps its set-up rows and the lookup lists the catalogue that was current.
    return false;
}

void MainWin::cha_bm()
{
    try {
        m_bianma->search(txt_bm_cha->text().trimmed());
    } catch (const AppError &e) {
        // The search shows nothing of a failure: the table stays as it was.
        qWarning("product-code search failed: %s", e.what());
    }
}

void MainWin::bm_refresh()
{
    QString error;
    if (load_table_bianma(true, &error)) {
        show_msgbox(this, QStringLiteral("<p>刷新完成！ </p>"), pic::information, 150, {QStringLiteral("确定")});
    } else {
        show_msgbox(this, QStringLiteral("<p>刷新失败，无法读取商品编码：</p><p>%1</p>").arg(html(error)),
                    pic::warning, 420, {QStringLiteral("确定")});
    }
}

void MainWin::bm_copyadd() {}
void MainWin::bm_del() {}
void MainWin::empty_Bm() {}
void MainWin::bm_modify() {}
