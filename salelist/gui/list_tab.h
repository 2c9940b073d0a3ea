#pragma once
// The sales-list tab: the list table's handlers (pricing again after an edit or a new tax rate,
// the context menu, row deletion), the loading of a workbook (file, layout, column mapping, the
// reader started under the worker host) and the fill of the rows a reader delivers. It owns
// which workbook the user chose last and which one the table shows. Built with the widgets it
// serves; the main window's slots of the tab hand their work to it.

#include "core/brannic_export.h"
#include "core/gui/slices.h"
#include "core/listrow.h"
#include "salelist/columns.h"
#include "salelist/pricing.h"

#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>

#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPoint;
class QRadioButton;
class QTabWidget;
class QWidget;
class QindanTable;
class ReaderWorker;
class WorkerHost;
class zdyWin;
namespace salelist {
struct ReadJob;
}

class BRANNIC_EXPORT ListTab : public QObject
{
    Q_OBJECT
public:
    struct Widgets
    {
        QWidget *window;          // parent of the boxes and dialogs; its title names the list shown
        QTabWidget *tabs;         // tabWidget: loading makes the list tab (0) current
        QLineEdit *rate;          // txt_suilv
        QRadioButton *taxIncluded; // radio_djlx_hs: prices with tax
        QRadioButton *layoutXs;   // radio_excel_xs
        QRadioButton *layoutHz;   // radio_excel_hz
        QRadioButton *layoutBz;   // radio_excel_bz
        QRadioButton *layoutZdy;  // radio_excel_zdy
        QCheckBox *merge;         // chkBox_same: merge equal items
    };

    // `title`: the application title the window shows before the list's path; `startDir`: the
    // working folder, where the open dialog starts when no folder was remembered.
    ListTab(const Widgets &widgets, QindanTable &table, WorkerHost &host, QString title, QString startDir,
            QObject *parent);

    // Set-up of the list table (stored widths, 13 empty rows) and its two signals; returns the
    // corner label.
    QLabel *initable();

    // The price mode the settings tab shows.
    salelist::Mode price_mode() const;

    // --- the list table ---
    void refresh_suilv();
    void refreshTableValue();
    void table_qindan_modify(int row, int column);
    void generateMenu(const QPoint &pos);
    void qindan_del_row();
    // Rows to fill in with a layout (see deliver).
    void fill_qindantable(const ListRows &rows, salelist::Layout layout);
    // Rows a reader delivered, filled with the layout that reader was started with (a worker
    // that is no list reader: the layout of the last load started).
    void deliver_read(const ReaderWorker *reader, const ListRows &rows);

    // --- loading ---
    // Loads a workbook: chosen in the open dialog, or with `reload` the one chosen last.
    void open_qindan(bool reload);
    // Loads the workbook chosen last again (F5, the context menu).
    void refreshtable();
    // The workbook chosen last (native separators; empty: none), and the one the table shows.
    QString opened_file() const { return m_openedFile; }
    QString shown_file() const { return m_shownFile; }
    // A load that ended without rows: the window title and the reload go back to the workbook
    // whose list the table shows (none: the plain title, nothing to reload).
    void back_to_shown_list();
    // While held, rows that a reader delivers are kept instead of filled in, so the list table
    // stays as an export read it; releasing fills in the last rows kept.
    void hold_list_fill(bool hold);
    bool list_fill_held() const { return m_fillHeld; }

signals:
    // 表格内容导出为Excel文件 was chosen in the context menu.
    void exportRequested();

private:
    // Prices the list again from the cells; a row that cannot be priced is named in a box.
    // `rateText`, when given, is the new rate of every row: each row shows it together with the
    // amounts it gives (before any list, or when the list cannot be priced, the rate cells alone
    // take it).
    void reprice(const std::optional<QString> &rateText = std::nullopt);
    // Reads the list from the cells (with the rate of reprice) and fills it in again, with one
    // progress from the first slice of the reading to the end of the fill (none while a worker,
    // a list being read, holds the progress frame); false when a row cannot be priced (named in
    // a box, the table as it was). Throws salelist::RowError for a price or rate that is no
    // number, AppError for a cell without an item.
    bool refill(const std::optional<QString> &rateText);
    // Fills the rows in; a row that cannot be priced is named in a box and the table stays as
    // it was (false). Without a `progress` the fill shows in the progress frame, which it then
    // hides; a caller that gives one ends its own progress.
    bool fill_list(const ListRows &rows, salelist::Layout layout, const slices::Progress &progress = {});
    void deliver_list(const ListRows &rows, salelist::Layout layout);
    void fill_read_rows(const ListRows &rows, salelist::Layout layout);
    void set_opened_file(const QString &path);
    void show_title(const QString &file);
    salelist::Layout checked_layout() const;
    // User-defined layout: reads the preview and runs the column-mapping dialog; the column map,
    // or nothing when the preview failed (the box is shown) or the dialog ended without OK.
    std::optional<QMap<QString, int>> map_columns(const QString &file);
    void start_reader(const salelist::ReadJob &job);

    Widgets m_w;
    QindanTable &m_table;
    WorkerHost &m_host;
    QString m_title;
    QString m_startDir;
    QString m_openedFile;
    // The workbook whose list the table shows, and the one being read.
    QString m_shownFile;
    QString m_readingFile;
    // The layout of the last load started.
    salelist::Layout m_lastLayout = salelist::Layout::Unknown;
    // Column-mapping dialog of the last user-defined load.
    QPointer<zdyWin> m_mapping;
    // List fills held back while an export runs: the last rows delivered and their layout.
    bool m_fillHeld = false;
    std::optional<QPair<ListRows, salelist::Layout>> m_heldFill;
};
