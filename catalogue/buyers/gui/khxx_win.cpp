// The buyer dialog (see khxx_win.h).
#include "catalogue/buyers/gui/khxx_win.h"

#include "catalogue/buyers/buyer_save.h"
#include "core/gui/msgbox.h"

using catalogue::SaveOutcome;

namespace {
void focus_and_select(QLineEdit *field)
{
    field->setFocus();
    field->selectAll();
}

// This heading goes in front of both a failed save and the not-found box.
const QString FAILURE_HEADING = QStringLiteral("保存购买方信息时出错！");
} // namespace

khxxWin::khxxWin(catalogue::DialogMode mode)
    : CatalogueDialog(std::move(mode))
{
    // setupUi creates the widgets, so it must run before the buttons and fields are connected.
    setupUi(this);
    set_up_buttons(cmd_ok, cmd_cancel, [this] { savedata(); });
    connect(txt_khmc, &QLineEdit::returnPressed, this, &khxxWin::txt_khmc_enter);
    connect(txt_khsh, &QLineEdit::returnPressed, this, &khxxWin::txt_khsh_enter);
    connect(txt_khdzdh, &QLineEdit::returnPressed, this, &khxxWin::txt_khdzdh_enter);
    connect(txt_khyhzh, &QLineEdit::returnPressed, this, &khxxWin::txt_khyhzh_enter);
    connect(txt_khyx, &QLineEdit::returnPressed, this, &khxxWin::txt_khyx_enter);
}

QList<QLineEdit *> khxxWin::fields() const
{
    return {txt_khmc, txt_khsh, txt_khdzdh, txt_khyhzh, txt_khyx, txt_khbz};
}

void khxxWin::txt_khmc_enter()
{
    focus_and_select(txt_khsh);
}

void khxxWin::txt_khsh_enter()
{
    focus_and_select(txt_khdzdh);
}

void khxxWin::txt_khdzdh_enter()
{
    focus_and_select(txt_khyhzh);
}

void khxxWin::txt_khyhzh_enter()
{
    focus_and_select(txt_khyx);
}

void khxxWin::txt_khyx_enter()
{
    focus_and_select(txt_khbz);
}

void khxxWin::savedata()
{
    // A dialog opened without a mode never saves.
    if (m_mode.kind == catalogue::DialogMode::None)
        return;
    // The six values go in the buyer table's column order.
    const buyers::SaveRequest request{m_mode,
                                      {txt_khmc->text(), txt_khsh->text(), txt_khdzdh->text(), txt_khyhzh->text(),
                                       txt_khyx->text(), txt_khbz->text()}};
    catalogue::SaveResult result;
    // The update question is parented to the owner's window, not to this dialog.
    const auto confirmUpdate = [this](const QString &name, int count) {
        return ask_update(m_owner.window, 350, name, count);
    };
    // When guarded reports a failure it has already shown it, and the fields stay as typed.
    if (!guarded(this, FAILURE_HEADING, [&] { result = buyers::save_buyer(request, confirmUpdate); }))
        return;

    switch (result.outcome) {
    case SaveOutcome::EmptyName:
        commonMsg(QStringLiteral("购买方名称不能为空！"), QStringLiteral("1"));
        return;
    case SaveOutcome::EmptyTaxNumber:
        commonMsg(QStringLiteral("购买方税号不能为空！"), QStringLiteral("1"));
        return;
    case SaveOutcome::NotFound:
        // The buyer being modified no longer matched by its key, so nothing was written.
        show_error_box(this, FAILURE_HEADING
                                 + QStringLiteral("要修改的购买方已不在数据库中（可能已被删除或改名），没有保存任何内容。"
                                                  "请刷新表格后重新选择。"));
        return;
    case SaveOutcome::Saved:
        break;
    // Only Saved goes on to after_save.
    default: // cancelled, or an outcome of the product codes'
        return;
    }
    // after_save reloads and selects the saved buyer. After a change the key follows the new name.
    after_save(result.name);
}

void khxxWin::commonMsg(const QString &message, const QString &type_msg)
{
    dialog_notice(this, message, type_msg, {QStringLiteral("1")});
}
