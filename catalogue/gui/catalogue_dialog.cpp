// What the catalogue dialogs share (see catalogue_dialog.h).
#include "catalogue/gui/catalogue_dialog.h"

#include "catalogue/gui/catalogue_table.h"
#include "core/gui/msgbox.h"
#include "core/gui/styles.h"
#include "core/helpers.h"
#include "core/state.h"

#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QScopeGuard>

CatalogueDialog::CatalogueDialog(catalogue::DialogMode mode)
    : QDialog(nullptr)
    , m_mode(std::move(mode))
{
}

void CatalogueDialog::set_values(const QStringList &values)
{
    const QList<QLineEdit *> edits = fields();
    // QStringList::value gives empty text past the end, so a shorter list clears the remaining
    // fields.
    for (int i = 0; i < edits.size(); ++i)
        edits.at(i)->setText(values.value(i));
}

void CatalogueDialog::quit()
{
    close();
}

void CatalogueDialog::set_up_buttons(QPushButton *ok, QPushButton *cancel, const std::function<void()> &save)
{
    // Cancel goes through quit, so it only closes and never saves.
    connect(cancel, &QPushButton::clicked, this, [this] { quit(); });
    connect(ok, &QPushButton::clicked, this, save);
    for (QPushButton *button : {ok, cancel}) {
        // Without auto-default, Return in a line edit does not press either button.
        button->setAutoDefault(false);
        button->setStyleSheet(qss::BUTTON_QSS);
    }
}

bool CatalogueDialog::ask_update(QWidget *parent, int width, const QString &name, int count)
{
    const QString text = QStringLiteral("<p>%1 已存在！，共有 %2行。</p><p>保存将直接更新原有信息，更新吗？</p>")
                             .arg(html(name), QString::number(count));
    // Button 1 ("取消") is the default, so only choosing the first button ("更新") returns true; any
    // other answer declines.
    return show_msgbox(parent, text, pic::information, width, {QStringLiteral("更新"), QStringLiteral("取消")}, 1)
           == 0;
}

void CatalogueDialog::after_save(const QString &name)
{
    // A further save in this dialog updates the entries under the name they now bear.
    if (m_mode.kind == catalogue::DialogMode::Modify) {
        // The key follows the saved name, and mod::mc_modify mirrors it, so the next save updates
        // the renamed entries.
        m_mode.key = name;
        mod::mc_modify = m_mode.key;
    }
    if (m_owner.reload)
        m_owner.reload();
    // The row is selected and the notice shown only when the reloaded table holds the name
    // (select_name gives a position of 0 or more).
    if (m_owner.table && m_owner.table->select_name(name) >= 0)
        notice(this, QStringLiteral("保存完毕！       "), pic::warning, 350);
}

void run_catalogue_dialog(QString &modeVariable, const CatalogueDialog::Owner &owner, const QStringList &values,
                          const std::function<CatalogueDialog *()> &make)
{
    guarded(owner.window, [&] {
        // The guard clears the mode variable when this scope ends, on a normal return and on an
        // exception alike.
        const auto clearMode = qScopeGuard([&modeVariable] { modeVariable.clear(); });
        CatalogueDialog *dialog = make();
        dialog->set_owner(owner);
        dialog->set_values(values);
        dialog->setParent(owner.window);
        // The flags are set after the parent, so the dialog ends as a separate window whatever the
        // reparenting left.
        dialog->setWindowFlags(Qt::Window);
        dialog->setWindowModality(Qt::ApplicationModal);
        modeVariable = dialog->mode().text();
        dialog->exec();
    });
}

void dialog_notice(QWidget *dialog, const QString &message, const QString &type_msg, const QStringList &pictured)
{
    // Codes in `pictured` are checked first, so they take the picture even when they are also "2",
    // "3" or "4".
    if (pictured.contains(type_msg)) {
        notice(dialog, message, pic::warning, 350);
        return;
    }
    static const QMap<QString, QMessageBox::Icon> icons{
        {QStringLiteral("2"), QMessageBox::Warning},
        {QStringLiteral("3"), QMessageBox::Critical},
        {QStringLiteral("4"), QMessageBox::Question},
    };
    notice(dialog, message, icons.value(type_msg, QMessageBox::NoIcon), 350);
}
