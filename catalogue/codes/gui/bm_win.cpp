#include "catalogue/codes/gui/bm_win.h"

#include "catalogue/codes/code_changes.h"
#include "catalogue/codes/gui/bianma_table.h"
#include "catalogue/codes/lookup_lists.h"
#include "catalogue/gui/catalogue_dialog.h"
#include "core/gui/msgbox.h"
#include "core/gui/styles.h"
#include "core/helpers.h"
#include "core/state.h"


bmWin::bmWin(DialogMode mode)
    : QDialog(nullptr)
    , m_mode(std::move(mode))
{
    setupUi(this);
    setWindowTitle(QStringLiteral("商品编码信息维护"));
    connect(cmd_bm_cancel, &QPushButton::clicked, this, [this] { quit(); });
    connect(cmd_bm_ok, &QPushButton::clicked, this, [this] { savebm(); });
    cmd_bm_cancel->setAutoDefault(false);
    cmd_bm_ok->setAutoDefault(false);
    cmd_bm_cancel->setStyleSheet(qss::BUTTON_QSS);
    cmd_bm_ok->setStyleSheet(qss::BUTTON_QSS);
}

void bmWin::show_saves_in(BianmaTable *table, std::function<void()> reloadTable)
{
    m_table = table;
    m_reloadTable = std::move(reloadTable);
}

QList<QLineEdit *> bmWin::fields() const
{
    return {txt_bm_mc, txt_bm_sl, txt_bm_ggxh, txt_bm_jldw, txt_bm_dj,
            txt_bm_bm, txt_bm_bmjc, txt_bm_yhlx, txt_bm_yhbz, txt_bm_yhsm};
}

void bmWin::set_values(const QStringList &values)
{
    const QList<QLineEdit *> edits = fields();
    for (int i = 0; i < edits.size(); ++i)
        edits.at(i)->setText(values.value(i));
}

void bmWin::quit()
{
    close();
}

void bmWin::bm_commonMsg(const QString &message, const QString &type_msg)
{
    dialog_notice(this, message, type_msg, {QStringLiteral("0"), QStringLiteral("1")});
}

void bmWin::savebm()
{
    codes::SaveRequest request;
    switch (m_mode.kind) {
    case DialogMode::Add:
        request.mode = codes::SaveMode::Add;
        break;
    case DialogMode::Modify:
        request.mode = codes::SaveMode::Modify;
        break;
    case DialogMode::None:
        return;
    }
    request.key = m_mode.key;
    spxx::Entry &typed = request.typed;
    typed.MC = txt_bm_mc->text();
    typed.SL = txt_bm_sl->text();
    typed.GGXH = txt_bm_ggxh->text();
    typed.JLDW = txt_bm_jldw->text();
    typed.DJ = txt_bm_dj->text();
    typed.SSFLBM = txt_bm_bm->text();
    typed.YHZCLX = txt_bm_yhlx->text();
    typed.LSLBS = txt_bm_yhbz->text();
    typed.YHZC = txt_bm_yhsm->text();

    const auto confirmUpdate = [this](const QString &name, int count) {
        const QString text = QStringLiteral("<p>%1 已存在！，共有 %2行。</p><p>保存将直接更新原有信息，更新吗？</p>")
                                 .arg(html(name), QString::number(count));
        return show_msgbox(this, text, pic::information, 300, {QStringLiteral("更新"), QStringLiteral("取消")}, 1)
               == 0;
    };
    codes::SaveResult result;
    if (!guarded(this, QStringLiteral("保存编码信息时出错！"),
                 [&] { result = codes::save_code(request, confirmUpdate); }))
        return;

    switch (result.outcome) {
    case codes::SaveOutcome::EmptyName:
        bm_commonMsg(QStringLiteral("编码名称不能为空！"), QStringLiteral("1"));
        return;
    case codes::SaveOutcome::EmptyCode:
        bm_commonMsg(QStringLiteral("商品编码不能为空！"), QStringLiteral("1"));
        return;
    case codes::SaveOutcome::Cancelled:
        return;
    case codes::SaveOutcome::CodeRejected:
        notice(this,
               QStringLiteral("<p>分类编码 %1 不正确。 </p><p>信息未能保存，请改正编码后再保存。</p>")
                   .arg(html(typed.SSFLBM)),
               pic::critical, 250);
        return;
    case codes::SaveOutcome::NotFound: {
        const QString key = request.mode == codes::SaveMode::Modify ? request.key : result.name;
        notice(this,
               QStringLiteral("<p>编码表中已没有名称为 %1 的商品编码，信息未能保存。</p>"
                              "<p>请刷新编码表后重新选择要修改的编码。</p>")
                   .arg(html(key)),
               pic::warning, 300);
        return;
    }
    case codes::SaveOutcome::Saved:
        break;
    }

    // A further save in this dialog updates the entry under the name it now bears.
    if (request.mode == codes::SaveMode::Modify) {
        m_mode.key = result.name;
        mod::mc_modify = m_mode.key;
    }
    if (m_reloadTable)
        m_reloadTable();
    if (m_table && m_table->select_name(result.name) >= 0)
        bm_commonMsg(QStringLiteral("保存完毕！       "), QStringLiteral("1"));
    re_read_bianma_data();
}
