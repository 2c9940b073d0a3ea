#pragma once
// The product-code dialog: one catalogue entry in ten fields, saved as a new entry (mode "add")
// or over the entry it was opened on (mode "modify"). The opener gives the mode and key, its
// owner and the ten values, and runs the dialog modally (run_catalogue_dialog); a save never
// closes it.

#include "catalogue/gui/catalogue_dialog.h"
#include "core/brannic_export.h"
#include "ui_bm.h"

class BRANNIC_EXPORT bmWin : public CatalogueDialog, public Ui_Dialogbm
{
    Q_OBJECT
public:
    // Builds the form without a parent, to save in the mode given (without one a save does
    // nothing).
    explicit bmWin(catalogue::DialogMode mode = {});

    // The ten fields, in the product-code table's column order (name, rate, specification,
    // unit, price, code, short name, policy type, zero-rate flag, policy text).
    QList<QLineEdit *> fields() const override;

    // Saves the fields in the dialog's mode (without one nothing is saved). Every outcome is
    // told in a box with the dialog as parent, the update question too; after a successful save
    // the table is reloaded, the saved entry selected and the lookup lists rebuilt. In mode
    // "modify" the key then follows the saved name (and mod::mc_modify is set to it).
    void savebm();
    // One-button box: the 350 px message-box style, title "提示", one "确定". Icon by type:
    // "0" and "1" the warning picture, "2" warning, "3" critical, "4" question, else none.
    void bm_commonMsg(const QString &message, const QString &type_msg);
};
