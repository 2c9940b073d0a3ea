// The catalogue dialogs' shared box (see catalogue_dialog.h).
#include "catalogue/gui/catalogue_dialog.h"

#include "core/gui/msgbox.h"

#include <QDialog>
#include <QMap>
#include <QScopeGuard>

void run_catalogue_dialog(QWidget *window, QString &modeVariable, const DialogMode &mode,
                          const std::function<QDialog *()> &make)
{
    guarded(window, [&] {
        const auto clearMode = qScopeGuard([&modeVariable] { modeVariable.clear(); });
        QDialog *dialog = make();
        dialog->setParent(window);
        dialog->setWindowFlags(Qt::Window);
        dialog->setWindowModality(Qt::ApplicationModal);
        modeVariable = mode.text();
        dialog->exec();
    });
}

void dialog_notice(QWidget *dialog, const QString &message, const QString &type_msg, const QStringList &pictured)
{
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
