#pragma once
// What the two catalogue dialogs (product code, buyer) share: the mode their opener gives them,
// how they are run, and their one-button box.

#include "core/brannic_export.h"

#include <QString>
#include <QStringList>

#include <functional>

class QDialog;
class QWidget;

// How a catalogue dialog saves: as a new entry (add), over the stored entries that bear the name
// it was opened on (modify; that name is the key), or not at all.
struct DialogMode
{
    enum Kind { None, Add, Modify };
    Kind kind = None;
    // Modify: the name as stored. A save that renames the entries moves the key to the new name,
    // so that a further save finds them.
    QString key;

    // The text the module variables is_bmAdd and is_khxxAdd hold while a dialog of this mode
    // runs: "add", "modify", or the empty text.
    QString text() const
    {
        switch (kind) {
        case Add:
            return QStringLiteral("add");
        case Modify:
            return QStringLiteral("modify");
        case None:
            break;
        }
        return QString();
    }
};

// Runs a catalogue dialog as both tabs open theirs, under one error handler whose box has
// `window` as parent: `make` makes the dialog (in the mode given, filled), which becomes a
// separate window of `window` (flags Qt::Window alone), application-modal; `modeVariable` (the
// module variable of the dialog's mode) holds the mode's text while the dialog runs and the
// empty text once the run has returned or the opening has failed.
BRANNIC_EXPORT void run_catalogue_dialog(QWidget *window, QString &modeVariable, const DialogMode &mode,
                                         const std::function<QDialog *()> &make);

// The one-button box of a catalogue dialog: the 350 px message-box style, title "提示", one
// "确定". By type: the codes in `pictured` the warning picture, "2" Qt's warning icon, "3" its
// critical icon, "4" its question icon, any other none.
BRANNIC_EXPORT void dialog_notice(QWidget *dialog, const QString &message, const QString &type_msg,
                                  const QStringList &pictured);
