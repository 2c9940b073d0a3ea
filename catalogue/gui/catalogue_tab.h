#pragma once
// What the product-code tab and the buyer tab share: the row their handlers work on (the
// window's one `selectrow`), the name in the current row, the search, the refresh and the owner
// their dialog is opened with. Each tab adds its own table's load, dialog, deletion and imports
// (catalogue/codes/gui/codes_tab.h, catalogue/buyers/gui/buyers_tab.h).

#include "catalogue/gui/catalogue_dialog.h"
#include "core/brannic_export.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class CatalogueTable;
class QLabel;
class QLineEdit;
class QTableWidget;
class QWidget;

class BRANNIC_EXPORT CatalogueTab : public QObject
{
    Q_OBJECT
public:
    // The row of the tab's table that the handler running last worked on (-1: none). Both
    // catalogue tabs write the one row that the window hands them, its `selectrow`; no handler
    // reads a row that another one set.
    int selectrow() const { return m_selectrow; }

    // Set-up and full load of the tab's table (the stored column widths unless keepWidths);
    // false, with the reason in `error` when given, when the catalogue could not be read.
    virtual bool load_table(bool keepWidths, QString *error) = 0;

signals:
    // The table was set up; `corner` is its corner label.
    void tableSetUp(QLabel *corner);

protected:
    // The words of the tab's boxes and log.
    struct Words
    {
        QString entry;     // what one row holds ("商品编码"), in "请先选择要修改的商品编码。"
        QString catalogue; // what the table holds ("商品编码"), in the refresh's failure
        const char *log;   // the catalogue in the log's English ("product-code")
    };
    // `window` is the parent of every box and of the dialog, `table` the tab's table widget,
    // `search` the search field; `selectrow` is the window's row.
    CatalogueTab(QWidget *window, QTableWidget *table, QLineEdit *search, int &selectrow, Words words,
                 QObject *parent);

    // The controller of the tab's table.
    virtual CatalogueTable *entries() const = 0;

    // Records the table's current row in selectrow and returns it.
    int take_current_row();
    // Records the current row in selectrow and returns the name in its column 0; without one (no
    // current row, or a blank row) asks the user to select the entry to act on
    // ("<p>请先选择要<action>的<entry>。</p>").
    std::optional<QString> current_name(const QString &action);

    // The search: shows the entries whose name contains the trimmed text of the search field.
    // A failure shows nothing (the table stays as it was); the log says why.
    void search();
    // The refresh: load_table with the widths kept and is_refreshtable raised meanwhile, then a
    // box says it is done, or why the catalogue could not be read.
    void refresh();

    // The owner of a dialog that this tab opens: the window, the reload given and the table.
    CatalogueDialog::Owner dialog_owner(std::function<void()> reload) const;

private:
    QWidget *const m_window;
    QTableWidget *const m_tableWidget;
    QLineEdit *const m_search;
    int &m_selectrow;
    const Words m_words;
};
