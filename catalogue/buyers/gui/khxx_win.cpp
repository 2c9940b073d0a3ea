// The buyer dialog (see khxx_win.h).
#include "catalogue/buyers/gui/khxx_win.h"

#include "catalogue/buyers/buyer_save.h"
#include "catalogue/buyers/gui/khxx_table.h"
#include "catalogue/gui/catalogue_dialog.h"
#include "core/gui/msgbox.h"
#include "core/gui/styles.h"
#include "core/helpers.h"
#include "core/state.h"


namespace {
void focus_and_select(QLineEdit *field)
{
    field->setFocus();
    field->selectAll();
}
} // namespace

khxxWin::khxxWin(DialogMode mode)
    : QDialog(nullptr)
    , m_mode(std::move(mode))
{
    setupUi(this);
    connect(cmd_cancel, &QPushButton::clicked, this, [this] { quit(); });
    connect(cmd_ok, &QPushButton::clicked, this, [this] { savedata(); });
    connect(txt_khmc, &QLineEdit::returnPressed, this, &khxxWin::txt_khmc_enter);
    connect(txt_khsh, &QLineEdit::returnPressed, this, &khxxWin::txt_khsh_enter);
    connect(txt_khdzdh, &QLineEdit::returnPressed, this, &khxxWin::txt_khdzdh_enter);
    connect(txt_khyhzh, &QLineEdit::returnPressed, this, &khxxWin::txt_khyhzh_enter);
    connect(txt_khyx, &QLineEdit::returnPressed, this, &khxxWin::txt_khyx_enter);
    cmd_ok->setAutoDefault(false);
    cmd_cancel->setAutoDefault(false);
    cmd_cancel->setStyleSheet(qss::BUTTON_QSS);
    cmd_ok->setStyleSheet(qss::BUTTON_QSS);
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

void khxxWin::quit()
{
    close();
}

void khxxWin::savedata()
{
    const buyers::Fields fields{txt_khmc->text(), txt_khsh->text(), txt_khdzdh->text(),
                                   txt_khyhzh->text(), txt_khyx->text(), txt_khbz->text()};
    const QString problem = buyers::check(fields);
    if (!problem.isEmpty()) {
        commonMsg(problem, QStringLiteral("1"));
        return;
    }
    const khxx::Buyer buyer = buyers::record(fields);
    const bool modify = m_mode.kind == DialogMode::Modify;
    const std::optional<QString> key = modify ? std::optional<QString>(m_mode.key) : std::nullopt;
    buyers::SaveOutcome outcome = buyers::SaveOutcome::Cancelled;
    const auto confirmUpdate = [this, &buyer](int count) {
        const QString text = QStringLiteral("<p>%1 已存在！，共有 %2行。</p><p>保存将直接更新原有信息，更新吗？</p>")
                                 .arg(html(buyer.MC), QString::number(count));
        return show_msgbox(m_owner.window, text, pic::information, 350, {QStringLiteral("更新"), QStringLiteral("取消")},
                           1)
               == 0;
    };
    if (!guarded(this, QStringLiteral("保存购买方信息时出错！"),
                 [&] { outcome = buyers::save_buyer(buyer, key, confirmUpdate); }))
        return;
    if (outcome == buyers::SaveOutcome::Cancelled)
        return;
    if (modify) {
        // A second save addresses the rows as they are named now.
        m_mode.key = buyer.MC;
        mod::mc_modify = m_mode.key;
    }
    if (m_owner.reload)
        m_owner.reload();
    if (m_owner.table && m_owner.table->select_name(buyer.MC) >= 0)
        commonMsg(QStringLiteral("保存完毕！       "), QStringLiteral("1"));
}

void khxxWin::commonMsg(const QString &message, const QString &type_msg)
{
    dialog_notice(this, message, type_msg, {QStringLiteral("1")});
}
