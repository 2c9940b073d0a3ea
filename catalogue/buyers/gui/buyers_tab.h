#pragma once
// The buyer tab: table_khxx with its search, its buttons and the two buyer imports, and the pick
// of a buyer into the invoice's buyer fields. The handlers that the main window names on this
// tab forward here; each hands its work to the buyer table (khxx_table.h), the buyer dialog
// (khxx_win.h), the buyer catalogue's changes (catalogue/buyers/buyer_save.h) or an import run
// (buyer_imports.h). What it shares with the product-code tab is in
// catalogue/gui/catalogue_tab.h.

#include "catalogue/gui/catalogue_tab.h"
#include "core/brannic_export.h"

#include <QPointer>
#include <QString>
#include <QStringList>

class KhxxTable;
class QAbstractButton;
class QLineEdit;
class QTableWidget;
class QWidget;
class khxxWin;

class BRANNIC_EXPORT BuyersTab : public CatalogueTab
{
    Q_OBJECT
public:
    // The widgets the tab serves.
    struct Widgets
    {
        QWidget *window;               // parent of the dialog and of every box
        QTableWidget *table;           // table_khxx
        QLineEdit *search;             // txt_cha
        QAbstractButton *deleteButton; // cmd_khxx_del
        // The invoice's buyer fields that a picked buyer fills: name, taxpayer number, address
        // and telephone, bank and account.
        QLineEdit *name, *taxNumber, *address, *account;
    };
    // `startDir` is the folder the import dialogs open in; `selectrow` is the window's row
    // (catalogue_tab.h).
    BuyersTab(const Widgets &widgets, QString startDir, int &selectrow, QObject *parent);

    KhxxTable *table() const { return m_table; }
    CatalogueTable *entries() const override;

    QPointer<khxxWin> khxx; // buyer dialog made by the latest 增加 or 修改

    // Set-up and full load of table_khxx with the stored widths.
    void initable_khxx();
    // Set-up and full load (the stored widths unless keepWidths); when the buyers could not be
    // read the table is empty.
    bool load_table(bool keepWidths, QString *error) override;

    void cha_khxx() { search(); }
    void select_khxx();
    void khxx_add();
    void khxx_refresh() { refresh(); }
    void khxx_del();
    void khxx_modofy();
    // The buyer imports: the 百望 XML export and the 航信 text export.
    void import_bw_xml();
    void import_hx_text();

private:
    // Opens a new buyer dialog in the mode given, its fields filled from the texts given, and
    // runs it until it closes.
    void open_khxx_dialog(const catalogue::DialogMode &mode, const QStringList &texts);

    Widgets m_w;
    QString m_startDir;
    KhxxTable *m_table = nullptr;
};
