#pragma once
// The buyer dialog: one buyer typed or corrected, saved with its OK button. The opener gives the
// mode ("add" or "modify") and, for a change, the key; the dialog stays open after a save, and
// closes only through 取消 or its window's close button.

#include "catalogue/gui/catalogue_dialog.h"
#include "core/brannic_export.h"
#include "ui_khxx.h"

#include <QDialog>
#include <QPointer>
#include <functional>

class KhxxTable;

class BRANNIC_EXPORT khxxWin : public QDialog, public Ui_Dialog
{
    Q_OBJECT
public:
    // What a save needs of the main window, handed over by the opener: the parent of the
    // update question, the reload of the buyer table (initable_khxx) and the table's controller
    // that selects the saved buyer afterwards. A dialog made without them saves nothing beyond
    // the database.
    struct Owner
    {
        QPointer<QWidget> window;
        std::function<void()> reload;
        QPointer<KhxxTable> table;
    };

    // A dialog in mode "modify" saves over the buyers named by the key; in any other mode it
    // adds.
    explicit khxxWin(DialogMode mode = {});
    const DialogMode &mode() const { return m_mode; }
    void set_owner(Owner owner) { m_owner = std::move(owner); }

    // The Return chain: name -> taxpayer number -> address -> bank -> e-mail -> remark; each
    // moves the focus to the next field and selects its text. The remark field ends it.
    void txt_khmc_enter();
    void txt_khsh_enter();
    void txt_khdzdh_enter();
    void txt_khyhzh_enter();
    void txt_khyx_enter();
    // Closes the dialog without saving.
    void quit();
    // Checks and saves the typed buyer in the dialog's mode, reloads the buyer table, selects
    // the saved buyer and says so. A failure is shown in the error box and leaves the fields as
    // they are. After a successful change the key follows the new name (and mod::mc_modify is
    // set to it).
    void savedata();
    // One-button box on the dialog: "1" the warning picture, "2" to "4" Qt's warning, critical
    // and question icons, anything else none.
    void commonMsg(const QString &message, const QString &type_msg);

private:
    DialogMode m_mode;
    Owner m_owner;
};
