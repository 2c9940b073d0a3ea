#pragma once
// The buyer dialog: one buyer typed or corrected, saved with its OK button. The opener gives the
// mode ("add" or "modify") and, for a change, the key, its owner and the six values, and runs the
// dialog modally (run_catalogue_dialog); the dialog stays open after a save, and closes only
// through 取消 or its window's close button.

#include "catalogue/gui/catalogue_dialog.h"
#include "core/brannic_export.h"
#include "ui_khxx.h"

class BRANNIC_EXPORT khxxWin : public CatalogueDialog, public Ui_Dialog
{
    Q_OBJECT
public:
    // A dialog in mode "modify" saves over the buyers named by the key, in mode "add" it adds;
    // without a mode a save does nothing.
    explicit khxxWin(catalogue::DialogMode mode = {});

    // The six fields, in the buyer table's column order (name, taxpayer number, address and
    // telephone, bank and account, e-mail, remark).
    QList<QLineEdit *> fields() const override;

    // The Return chain: name -> taxpayer number -> address -> bank -> e-mail -> remark; each
    // moves the focus to the next field and selects its text. The remark field ends it.
    void txt_khmc_enter();
    void txt_khsh_enter();
    void txt_khdzdh_enter();
    void txt_khyhzh_enter();
    void txt_khyx_enter();
    // Checks and saves the typed buyer in the dialog's mode, reloads the buyer table, selects
    // the saved buyer and says so; the update question has the owner's window as parent. A
    // failure is shown in the error box and leaves the fields as they are. After a successful
    // change the key follows the new name (and mod::mc_modify is set to it).
    void savedata();
    // One-button box on the dialog: "1" the warning picture, "2" to "4" Qt's warning, critical
    // and question icons, anything else none.
    void commonMsg(const QString &message, const QString &type_msg);
};
