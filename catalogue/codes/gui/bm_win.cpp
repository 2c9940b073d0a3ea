// The product-code dialog (see bm_win.h).
#include "catalogue/codes/gui/bm_win.h"

#include "catalogue/codes/code_changes.h"
#include "catalogue/codes/lookup_lists.h"
#include "core/gui/msgbox.h"
#include "core/helpers.h"

using catalogue::SaveOutcome;

// setupUi has to run first: it creates cmd_bm_ok and cmd_bm_cancel, which set_up_buttons then
// wires, with the OK button calling savebm.
bmWin::bmWin(catalogue::DialogMode mode)
    : CatalogueDialog(std::move(mode))
{
    setupUi(this);
    setWindowTitle(QStringLiteral("商品编码信息维护"));
    set_up_buttons(cmd_bm_ok, cmd_bm_cancel, [this] { savebm(); });
}

QList<QLineEdit *> bmWin::fields() const
{
    return {txt_bm_mc, txt_bm_sl, txt_bm_ggxh, txt_bm_jldw, txt_bm_dj,
            txt_bm_bm, txt_bm_bmjc, txt_bm_yhlx, txt_bm_yhbz, txt_bm_yhsm};
}

void bmWin::bm_commonMsg(const QString &message, const QString &type_msg)
{
    dialog_notice(this, message, type_msg, {QStringLiteral("0"), QStringLiteral("1")});
}

void bmWin::savebm()
{
    // A dialog built without a mode saves nothing and shows no box.
    if (m_mode.kind == catalogue::DialogMode::None)
        return;
    // The request carries the mode, which in "modify" holds the key the dialog was opened on, and
    // an entry that starts empty and is filled from nine of the fields.
    codes::SaveRequest request{m_mode, {}};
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

    catalogue::SaveResult result;
    // save_code may call this with a name and a count to put the update question, with the dialog
    // as the parent of that box.
    const auto confirmUpdate = [this](const QString &name, int count) { return ask_update(this, 300, name, count); };
    // When save_code throws, guarded reports false and savebm returns at once, so the default
    // result is never read.
    if (!guarded(this, QStringLiteral("保存编码信息时出错！"),
                 [&] { result = codes::save_code(request, confirmUpdate); }))
        return;

    switch (result.outcome) {
    case SaveOutcome::EmptyName:
        bm_commonMsg(QStringLiteral("编码名称不能为空！"), QStringLiteral("1"));
        return;
    case SaveOutcome::EmptyCode:
        bm_commonMsg(QStringLiteral("商品编码不能为空！"), QStringLiteral("1"));
        return;
    // The typed code passes through html() before it goes into the rich-text message, so markup
    // characters in it show as plain text.
    case SaveOutcome::CodeRejected:
        notice(this,
               QStringLiteral("<p>分类编码 %1 不正确。 </p><p>信息未能保存，请改正编码后再保存。</p>")
                   .arg(html(typed.SSFLBM)),
               pic::critical, 250);
        return;
    case SaveOutcome::NotFound: {
        // In "modify" the missing entry is the one the dialog was opened on, so its key is named;
        // in "add" the name that save_code reports is named.
        const QString key = m_mode.kind == catalogue::DialogMode::Modify ? m_mode.key : result.name;
        notice(this,
               QStringLiteral("<p>编码表中已没有名称为 %1 的商品编码，信息未能保存。</p>"
                              "<p>请刷新编码表后重新选择要修改的编码。</p>")
                   .arg(html(key)),
               pic::warning, 300);
        return;
    }
    case SaveOutcome::Saved:
        break;
    default: // cancelled, or an outcome of the buyers'
        return;
    }
    // after_save is given the saved name. re_read_bianma_data then rebuilds the lookup lists; if
    // the catalogue cannot be read, it only logs this and keeps the previous lists.
    after_save(result.name);
    re_read_bianma_data();
}
