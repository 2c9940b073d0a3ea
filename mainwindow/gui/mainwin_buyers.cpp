// The main window's handlers of the buyer tab and the two buyer imports. Each hands the work to
// the buyer catalogue's own classes (catalogue/buyers/).
#include "mainwindow/gui/mainwin.h"

#include "catalogue/buyers/buyer_save.h"
#include "catalogue/buyers/gui/buyer_imports.h"
#include "catalogue/buyers/gui/khxx_table.h"
#include "catalogue/buyers/gui/khxx_win.h"
#include "core/errors.h"
#include "core/gui/msgbox.h"
#include "core/helpers.h"
#include "core/settings.h"
#include "core/state.h"
#include "mainwindow/gui/catalogue_imports.h"

void MainWin::initable_khxx()
{
    load_table_khxx(nullptr);
}

bool MainWin::load_table_khxx(QString *error)
{
    lab = m_khxx->setup(mod::is_refreshtable ? QVector<int>{} : settings::read_table_widths(settings::Key::TABLEKH));
    try {
        m_khxx->load();
        return true;
    } catch (const AppError &e) {
        qWarning("buyer table not loaded: %s", e.what());
        if (error)
            *error = e.message();
    }
    return false;
}

void MainWin::khxx_refresh()
{
    mod::is_refreshtable = true;
    QString error;
    const bool loaded = load_table_khxx(&error);
    mod::is_refreshtable = false;
    if (loaded) {
        show_msgbox(this, QStringLiteral("<p>刷新完成！ </p>"), pic::information, 150, {QStringLiteral("确定")});
    } else {
        show_msgbox(this, QStringLiteral("<p>刷新失败，无法读取购买方信息：</p><p>%1</p>").arg(html(error)),
                    pic::warning, 420, {QStringLiteral("确定")});
    }
}

void MainWin::cha_khxx()
{
    try {
        m_khxx->search(txt_cha->text().trimmed());
    } catch (const AppError &e) {
        // The search shows nothing of a failure: the table stays as it was.
        qWarning("buyer search failed: %s", e.what());
    }
}

void MainWin::select_khxx()
{
    selectrow = table_khxx->currentRow();
    const QStringList texts = m_khxx->row_texts(selectrow);
    txt_gmf_name->setText(texts.at(0));
    txt_gmf_suihao->setText(texts.at(1));
    txt_gmf_dizi->setText(texts.at(2));
    txt_gmf_zhanghao->setText(texts.at(3));
}

void MainWin::khxx_add()
{
    open_khxx_dialog(false, {});
}

std::optional<QString> MainWin::current_khxx_name(const QString &action)
{
    selectrow = table_khxx->currentRow();
    if (m_khxx->has_name_cell(selectrow))
        return m_khxx->row_texts(selectrow).at(0);
    show_msgbox(this, QStringLiteral("<p>请先选择要%1的购买方。</p>").arg(action), pic::information, 200,
                {QStringLiteral("确定")});
    return std::nullopt;
}

void MainWin::khxx_modofy()
{
    // A save keyed by a name the dialog does not show could change buyers the user never saw.
    const std::optional<QString> name = current_khxx_name(QStringLiteral("修改"));
    if (!name)
        return;
    mod::mc_modify = *name;
    open_khxx_dialog(true, m_khxx->row_texts(selectrow));
}

void MainWin::open_khxx_dialog(bool modify, const QStringList &texts)
{
    try {
        // The dialog of an earlier opening has closed; nothing uses it any more.
        delete khxx;
        khxx = new khxxWin;
        khxx->setParent(this);
        khxx->setWindowFlags(Qt::Window);
        khxx->setWindowModality(Qt::ApplicationModal);
        khxx->set_owner({this, [this] { initable_khxx(); }, m_khxx});
        if (modify) {
            QLineEdit *fields[] = {khxx->txt_khmc, khxx->txt_khsh, khxx->txt_khdzdh,
                                   khxx->txt_khyhzh, khxx->txt_khyx, khxx->txt_khbz};
            for (int i = 0; i < 6; ++i)
                fields[i]->setText(texts.value(i));
        }
        mod::is_khxxAdd = modify ? QStringLiteral("modify") : QStringLiteral("add");
        khxx->exec();
        mod::is_khxxAdd.clear();
    } catch (const std::exception &e) {
        mod::is_khxxAdd.clear();
        show_error_box(this, QString::fromUtf8(e.what()));
    }
}

void MainWin::khxx_del()
{
    // Only the buyer the user picked is deleted: without one, nothing is asked.
    const std::optional<QString> name = current_khxx_name(QStringLiteral("删除"));
    if (!name)
        return;
    try {
        const int count = buyers::count_named(*name);
        if (count > 0) {
            const QString question = QStringLiteral("<p>%1 信息共有 %2行。</p><p>删除后将无法恢复，确认删除吗？</p>")
                                         .arg(html(*name), QString::number(count));
            if (show_msgbox(this, question, pic::information, 300, {QStringLiteral("删除"), QStringLiteral("取消")}, 1)
                != 0)
                return;
            buyers::delete_named(*name);
        }
        initable_khxx();
        // The row now at the old position, when it holds a buyer.
        if (m_khxx->has_name_cell(selectrow))
            table_khxx->selectRow(selectrow);
        if (count > 0)
            show_msgbox(this, QStringLiteral("<p>%1</p><p>已删除！ </p>").arg(html(*name)), pic::information, 200,
                        {QStringLiteral("确定")});
        else
            show_msgbox(this, QStringLiteral("<p>%1</p><p>未找到，购买方信息中已没有该购买方。</p>").arg(html(*name)),
                        pic::warning, 250, {QStringLiteral("确定")});
    } catch (const AppError &e) {
        // The deletion rolled back: the buyers and the table are as they were.
        show_error_box(this, QStringLiteral("删除购买方信息时出错，购买方信息未删除：") + e.message());
    }
}

void inputkhxx(MainWin *window)
{
    buyers::from_bw_xml(window, window->cwd, [window] { window->initable_khxx(); });
}

void inputkhxx_Hx(MainWin *window)
{
    buyers::from_hx_text(window, window->cwd, [window] { window->initable_khxx(); });
}
