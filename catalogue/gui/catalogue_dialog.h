#pragma once
// What the two catalogue dialogs (product code, buyer) share: the base of both dialogs (their
// mode, what they need of their opener, their fields filled in table order, the steps after a
// save), how they are run, and their one-button box.

#include "catalogue/catalogue_save.h"
#include "core/brannic_export.h"

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

class CatalogueTable;
class QLineEdit;
class QPushButton;
class QWidget;

class BRANNIC_EXPORT CatalogueDialog : public QDialog
{
    Q_OBJECT
public:
    // What a save needs of its opener, handed over when the dialog is opened: the main window
    // (the parent of the dialog, and of the buyer dialog's update question), the reload of the
    // catalogue's table (its set-up and full load) and the table's controller, which selects the
    // saved entry afterwards. A dialog without them saves nothing beyond the database.
    struct Owner
    {
        QPointer<QWidget> window;
        std::function<void()> reload;
        QPointer<CatalogueTable> table;
    };

    const catalogue::DialogMode &mode() const { return m_mode; }
    void set_owner(Owner owner) { m_owner = std::move(owner); }

    // The fields, in the column order of the catalogue's table.
    virtual QList<QLineEdit *> fields() const = 0;
    // Fills the fields in that order; missing values leave a field empty.
    void set_values(const QStringList &values);

    // Closes the dialog without saving.
    void quit();

protected:
    // Built without a parent (the opener gives it one), to save in the mode given (without one a
    // save does nothing).
    explicit CatalogueDialog(catalogue::DialogMode mode);

    // The two buttons of a form built on the dialog: OK saves (`save`), Cancel closes; neither is
    // pressed by Return in a field, and both take the shared button style.
    void set_up_buttons(QPushButton *ok, QPushButton *cancel, const std::function<void()> &save);

    // The update question of mode Add ("更新" or "取消", "取消" the default), with `parent` as its
    // parent: true updates the `count` stored entries of the name.
    static bool ask_update(QWidget *parent, int width, const QString &name, int count);

    // After a save that went through: in mode "modify" the key follows the saved name (and
    // mod::mc_modify is set to it), so that a further save finds the entries; the table is
    // reloaded, and when it shows the saved name, that row is selected and the save is told.
    void after_save(const QString &name);

    catalogue::DialogMode m_mode;
    Owner m_owner;
};

// Opens a catalogue dialog as both tabs open theirs, under one error handler whose box has the
// owner's window as parent: `make` makes the dialog (in the mode it is to save in), which gets
// the owner and the values, becomes a separate window of the owner's window (flags Qt::Window
// alone), application-modal, and runs until it closes. `modeVariable` (the module variable of
// the dialog's mode) holds the mode's text while the dialog runs and the empty text once the run
// has returned or the opening has failed.
BRANNIC_EXPORT void run_catalogue_dialog(QString &modeVariable, const CatalogueDialog::Owner &owner,
                                         const QStringList &values,
                                         const std::function<CatalogueDialog *()> &make);

// The one-button box of a catalogue dialog: the 350 px message-box style, title "提示", one
// "确定". By type: the codes in `pictured` the warning picture, "2" Qt's warning icon, "3" its
// critical icon, "4" its question icon, any other none.
BRANNIC_EXPORT void dialog_notice(QWidget *dialog, const QString &message, const QString &type_msg,
                                  const QStringList &pictured);
