#pragma once
// The product-code tab: table_bianma with its search, its buttons and the two product-code
// imports. The handlers that the main window names on this tab forward here; each hands its
// work to the product-code table (bianma_table.h), the product-code dialog (bm_win.h), the
// catalogue's changes (catalogue/codes/code_changes.h) or an import run (code_imports.h). What
// it shares with the buyer tab is in catalogue/gui/catalogue_tab.h.

#include "catalogue/gui/catalogue_tab.h"
#include "core/brannic_export.h"
#include "core/gui/slices.h"

#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

class BianmaTable;
class QAbstractButton;
class QFrame;
class QLineEdit;
class QProgressBar;
class QTableWidget;
class QWidget;
class bmWin;

class BRANNIC_EXPORT CodesTab : public CatalogueTab
{
    Q_OBJECT
public:
    // The widgets the tab serves.
    struct Widgets
    {
        QWidget *window;               // parent of the dialog and of every box
        QTableWidget *table;           // table_bianma
        QLineEdit *search;             // txt_bm_cha
        QAbstractButton *copyButton;   // cmd_spbm_add
        QAbstractButton *deleteButton; // cmd_spbm_del
        QProgressBar *bar;             // pBar, and the frame it shows in
        QFrame *frame;
    };
    // `frameProgress` gives the progress frame as the progress of a load, or an empty progress
    // while a worker holds the frame (the load then leaves the frame alone). `startDir` is the
    // folder the import dialogs open in; `selectrow` is the window's row (catalogue_tab.h).
    CodesTab(const Widgets &widgets, std::function<slices::Progress()> frameProgress, QString startDir,
             int &selectrow, QObject *parent);

    BianmaTable *table() const { return m_table; }
    CatalogueTable *entries() const override;
    // Why the product-code catalogue could not be read at the last set-up (empty: it could).
    QString catalogue_error() const { return m_catalogueError; }

    QPointer<bmWin> frmbm; // product-code dialog of the latest opening (closed once it returns)

    // Set-up and full load of table_bianma with the stored widths; a failure to read the
    // catalogue is kept in catalogue_error().
    void initable_bianma();
    // Set-up and full load (the stored widths unless keepWidths).
    bool load_table(bool keepWidths, QString *error) override;
    // The set-up alone, with the stored widths: the entries start being read aside, and
    // load_catalogue_after_show() fills the table with them later.
    void set_up_for_later();
    // The fill that set_up_for_later() left: waits for the entries, fills the table in slices
    // and publishes the lookup lists.
    void load_catalogue_after_show();

    void cha_bm() { search(); }
    void bm_copyadd();
    void bm_refresh() { refresh(); }
    void bm_del();
    void empty_Bm();
    void bm_modify();
    // The product-code imports: the 百望 XML export and the 航信 text export.
    void import_bw_xml();
    void import_hx_text();

private:
    void set_up_table_bianma(bool keepWidths);
    bool fill_table_bianma(QString *error);
    // Opens a new product-code dialog on the ten texts given, in the mode given, and runs it
    // until it closes.
    void open_bm_dialog(const QStringList &values, const catalogue::DialogMode &mode);

    Widgets m_w;
    std::function<slices::Progress()> m_frameProgress;
    QString m_startDir;
    BianmaTable *m_table = nullptr;
    QString m_catalogueError;
};
