// The main window's handlers of the product-code tab. Each hands the work to the product-code
// table's controller (catalogue/codes/gui/bianma_table.h), the product-code dialog
// (catalogue/codes/gui/bm_win.h) or the catalogue's changes (catalogue/codes/code_changes.h).
#include "mainwindow/gui/mainwin.h"
#include "mainwindow/gui/progress_frame.h"

#include "catalogue/codes/code_changes.h"
#include "catalogue/codes/gui/bianma_table.h"
#include "catalogue/codes/gui/bm_win.h"
#include "core/errors.h"
#include "core/gui/msgbox.h"
#include "core/helpers.h"
#include "core/settings.h"
#include "core/state.h"

void MainWin::initable_bianma()
{
    m_catalogueError.clear();
    load_table_bianma(false, &m_catalogueError);
}

bool MainWin::load_table_bianma(bool keepWidths, QString *error)
{
    set_up_table_bianma(keepWidths);
    return fill_table_bianma(error);
}

void MainWin::set_up_table_bianma(bool keepWidths)
{
    pBar->setValue(1);
    // The entries are read aside while the table is set up.
    m_bianma->start_load();
    lab = m_bianma->setup(keepWidths ? QVector<int>{} : settings::read_table_widths(settings::Key::TABLEBM));
}

bool MainWin::fill_table_bianma(QString *error)
{
    // The progress frame is the running worker's while there is one.
    const bool ownBar = _thread.isNull();
    bool loaded = false;
    try {
        m_bianma->finish_load(ownBar ? frame_progress(this) : slices::Progress());
        loaded = true;
    } catch (const AppError &e) {
        // The table keeps its set-up rows and the lookup lists the catalogue that was current.
        if (error)
            *error = e.message();
    }
    if (ownBar) {
        pBar->hide();
        frm_pbar->hide();
        pBar->setValue(1);
    }
    return loaded;
}

void MainWin::load_catalogue_after_show()
{
    fill_table_bianma(&m_catalogueError);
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

void MainWin::open_bm_dialog(const QStringList &values, const QString &mode)
{
    guarded(this, [&] {
        try {
            // The dialog of an earlier opening has closed; nothing uses it any more.
            delete frmbm;
            frmbm = new bmWin;
            frmbm->setParent(this);
            frmbm->setWindowFlags(Qt::Window);
            frmbm->setWindowModality(Qt::ApplicationModal);
            frmbm->show_saves_in(m_bianma, [this] { initable_bianma(); });
            frmbm->set_values(values);
            mod::is_bmAdd = mode;
            frmbm->exec();
            mod::is_bmAdd.clear();
        } catch (...) {
            mod::is_bmAdd.clear();
            throw;
        }
    });
}

void MainWin::bm_copyadd()
{
    selectrow = table_bianma->currentRow();
    open_bm_dialog(m_bianma->row_values(selectrow), QStringLiteral("add"));
}

std::optional<QString> MainWin::current_bianma_name(const QString &action)
{
    selectrow = table_bianma->currentRow();
    const std::optional<QString> name = m_bianma->name_at(selectrow);
    if (!name)
        show_msgbox(this, QStringLiteral("<p>请先选择要%1的商品编码。</p>").arg(action), pic::information, 200,
                    {QStringLiteral("确定")});
    return name;
}

void MainWin::bm_modify()
{
    // A save keyed by a name the dialog does not show could change entries the user never saw.
    const std::optional<QString> name = current_bianma_name(QStringLiteral("修改"));
    if (!name)
        return;
    mod::mc_modify = *name;
    open_bm_dialog(m_bianma->row_values(selectrow), QStringLiteral("modify"));
}

void MainWin::bm_del()
{
    const std::optional<QString> name = current_bianma_name(QStringLiteral("删除"));
    if (!name)
        return;
    try {
        const int count = codes::count_named(*name);
        if (count > 0) {
            const QString question = QStringLiteral("<p>%1 信息共有 %2行。</p><p>删除后将无法恢复，确认删除吗？</p>")
                                         .arg(html(*name), QString::number(count));
            if (show_msgbox(this, question, pic::information, 350, {QStringLiteral("删除"), QStringLiteral("取消")}, 1)
                != 0)
                return;
            codes::delete_named(*name);
        }
        initable_bianma();
        // The row above the one deleted, when the reloaded table has more than two rows.
        if (table_bianma->rowCount() > 2 && selectrow - 1 >= 0)
            table_bianma->selectRow(selectrow - 1);
        if (count > 0)
            show_msgbox(this, QStringLiteral("<p>%1</p><p>已删除！ </p>").arg(html(*name)), pic::information, 200,
                        {QStringLiteral("确定")});
        else
            show_msgbox(this, QStringLiteral("<p>%1</p><p>未找到，编码表中已没有该商品编码。</p>").arg(html(*name)),
                        pic::warning, 250, {QStringLiteral("确定")});
    } catch (const AppError &e) {
        // The deletion rolled back: the catalogue, the table and the lookup lists are as before.
        show_error_box(this, QStringLiteral("删除编码信息时出错，编码信息未删除：") + e.message());
    }
}

void MainWin::empty_Bm()
{
    const int answer = show_msgbox(
        this, QStringLiteral("<p>此操作将会全部删除编码信息且无法再恢复。</p><p>确认清空吗？</p>"), pic::information,
        350, {QStringLiteral("确认清空"), QStringLiteral("取消")}, 1);
    if (answer != 0)
        return;
    QString failure;
    try {
        codes::delete_every_code();
    } catch (const AppError &e) {
        failure = e.message();
    }
    // The table shows what the catalogue holds now, whether the clearing went through or not.
    initable_bianma();
    if (failure.isEmpty())
        show_msgbox(this, QStringLiteral("<p>编码信息已清空。</p>"), pic::information, 150, {QStringLiteral("确定")});
    else
        show_error_box(this, QStringLiteral("清空编码信息时出错，编码信息未删除：") + failure);
}
