#pragma once
// The product-code dialog: one catalogue entry in ten fields, saved as a new entry (mode "add")
// or over the entry it was opened on (mode "modify"). The opener gives the mode and key, fills
// the fields and runs the dialog modally; a save never closes it.

#include "catalogue/gui/catalogue_dialog.h"
#include "core/brannic_export.h"
#include "ui_bm.h"

#include <QDialog>
#include <QPointer>
#include <QStringList>
#include <functional>

class BianmaTable;

class BRANNIC_EXPORT bmWin : public QDialog, public Ui_Dialogbm
{
    Q_OBJECT
public:
    // Builds the form without a parent (the opener gives it one), to save in the mode given
    // (without one a save does nothing).
    explicit bmWin(DialogMode mode = {});
    const DialogMode &mode() const { return m_mode; }

    // Where a successful save shows the catalogue: `reloadTable` sets the product-code table up
    // and loads it again, `table` then selects the saved entry. Without them a save reloads only
    // the catalogue lookup lists.
    void show_saves_in(BianmaTable *table, std::function<void()> reloadTable);

    // The ten fields, in the product-code table's column order (name, rate, specification,
    // unit, price, code, short name, policy type, zero-rate flag, policy text).
    QList<QLineEdit *> fields() const;
    // Fills the ten fields in that order; missing values leave a field empty.
    void set_values(const QStringList &values);

    // Closes the dialog without saving.
    void quit();
    // Saves the fields in the dialog's mode (without one nothing is saved). Every outcome is
    // told in a box with the dialog as parent; after a successful save the table is reloaded,
    // the saved entry selected and the lookup lists rebuilt. In mode "modify" the key then
    // follows the saved name (and mod::mc_modify is set to it).
    void savebm();
    // One-button box: the 350 px message-box style, title "提示", one "确定". Icon by type:
    // "0" and "1" the warning picture, "2" warning, "3" critical, "4" question, else none.
    void bm_commonMsg(const QString &message, const QString &type_msg);

private:
    DialogMode m_mode;
    QPointer<BianmaTable> m_table;
    std::function<void()> m_reloadTable;
};
