#pragma once
// The main window: the form built on itself, and the handlers the system names on it. The
// window builds the form and connects things; a handler that belongs to a subsystem gathers
// the widgets' values and hands them to that subsystem's own classes (the list table, the
// product-code table, the readers, the stores). Every method of MainWin is defined in this
// folder: mainwin.cpp (construction and wiring), mainwin_settings.cpp, workercontrol.cpp,
// navigation.cpp, help.cpp, styles.cpp, and one mainwin_<subsystem>.cpp per subsystem.

#include "core/brannic_export.h"
#include "core/listrow.h"
#include "core/worker.h"
#include "salelist/pricing.h"
#include "ui_mainwindow.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QPointer>
#include <QThread>

#include <optional>

class BianmaTable;
class KhxxTable;
class bmWin;
class QLabel;
class QScrollArea;
class khxxWin;
class QindanTable;
class zdyWin;

class BRANNIC_EXPORT MainWin : public QMainWindow, public Ui_MainWindow
{
    Q_OBJECT
public:
    // When the product-code table and the lookup lists are loaded: in the constructor, or only
    // by load_catalogue_after_show(), so that start-up shows the window first.
    enum class Catalogue { Now, AfterShow };
    explicit MainWin(Catalogue catalogue = Catalogue::Now);
    ~MainWin() override;

    QString cwd;                    // working folder at start-up
    QPointer<QObject> monitorObj;   // key filter of table_qindan (lifted while a cell editor is open)
    QPointer<QObject> monitorObj1;  // focus filter of the buyer-name, tax-rate and seller-name fields
    QPointer<Worker> _thread;       // the worker that runs, if any
    int selectrow = -1;             // row of the product-code or buyer table a handler works on
    QPointer<QLabel> lab;           // corner label of the table set up last
    QPointer<khxxWin> khxx;         // buyer dialog made by the latest 增加 or 修改
    QPointer<bmWin> frmbm;          // product-code dialog of the latest opening (closed once it returns)

    // --- main window shell ---
    void qss_set();
    void help_click();
    void gmf_name_enter();
    void gmf_suihao_enter();
    void gmf_dizi_enter();
    void txt_kpr_enter();
    void txt_skr_enter();
    void txt_xsf_name_enter();
    void txt_xsf_suihao_enter();
    void txt_xsf_dizi_enter();
    void txt_xsf_zhanghao_enter();
    void saveset();
    void changetab();
    void center();
    void showmessage(const QString &code, const QString &kind, const QString &detail);
    void refresh_progressbar(int value);
    void set_pbarmaxvale(int maximum);
    void onSuspendThread();
    void onResumeThread();
    void del_thread();
    void dely_thread();
    void enterKeyPressed();
    void txt_suilv_change();
    // Shows a percentage in lbl_suilv, whole.
    void show_percent(const QString &percent);

    QString fpxe;                   // stored per-invoice limit index, "0".."3"
    QMenu *bm_menu = nullptr;       // drop-down of cmd_input_bianma and its two import actions
    QAction *bm_simple = nullptr;
    QAction *bm_hard = nullptr;
    QMenu *kh_menu = nullptr;       // drop-down of cmd_khxx_inputkhxx and its two import actions
    QAction *kh_simple = nullptr;
    QAction *kh_hard = nullptr;

    // On a screen whose available area cannot hold the form, the form goes into a scroll area
    // and the window takes the size the area allows; on a larger one nothing changes.
    void fit_to_screen(const QRect &available);
    QScrollArea *form_scroll() const { return m_formScroll; }

    // Makes the two event filters (monitorObj1 on the buyer-name, tax-rate and seller-name
    // fields; monitorObj on table_qindan, its EnterKeyPressed driving enterKeyPressed).
    void install_filters();

    // Worker starts. A starter calls may_start_worker() before it asks anything; while a worker
    // runs it shows a short notice and returns false. show_pbar_frame() centres frm_pbar over
    // table_qindan and shows it with pBar. start_worker() stores the worker in _thread, connects
    // its signals (finished, progress, messages, and update_date of a reader) and starts it; it
    // refuses (and disposes of the worker) while another one runs.
    bool may_start_worker();
    void show_pbar_frame();
    bool start_worker(Worker *worker);
    // Asks every running worker to stop (answer 中止, gate opened) and waits until each ended.
    void stop_workers();
    // Hides the progress frame and shows the idle status text.
    void end_progress();
    // The status text, kept in a label of the status bar: a menu's status tips, which clear a
    // status-bar message, only cover it while they are shown.
    void show_status(const QString &text);
    QString status_text() const;

    // --- sales-list table and pricing ---
    void initable();
    void refresh_suilv();
    void refreshTableValue();
    void table_qindan_modify(int row, int column);
    void generateMenu(const QPoint &pos);
    void fill_qindantable(const ListRows &list_qindan);
    void qindan_del_row();
    // Puts on table_qindan the cell-editing delegate of a price mode (DoubleOnlyDelegate with
    // tax, DoubleOnlyDelegate_Bhs without) and deletes the one it replaces.
    void install_qindan_delegate(bool taxIncluded);
    // The price mode the settings tab shows.
    salelist::Mode price_mode() const;
    QindanTable *qindan() const { return m_qindan; }

    // --- sales-list loading ---
    void open_qindan();
    void refreshtable();
    QPointer<zdyWin> FrmZdy;        // column-mapping dialog of the last user-defined import

    // --- product-code catalogue ---
    void initable_bianma();
    // Set-up and full load of table_bianma (the stored widths unless keepWidths); false, with
    // the reason in `error`, when the catalogue could not be read.
    bool load_table_bianma(bool keepWidths, QString *error);
    // Why the product-code catalogue could not be read at the last set-up (empty: it could).
    QString catalogue_error() const { return m_catalogueError; }
    // The load the constructor left for later (Catalogue::AfterShow): waits for the entries it
    // started reading, fills the table in slices and publishes the lookup lists.
    void load_catalogue_after_show();
    void cha_bm();
    void bm_copyadd();
    void bm_refresh();
    void bm_del();
    void empty_Bm();
    void bm_modify();

    // --- buyer catalogue ---
    void initable_khxx();
    // Set-up and full load of table_khxx (the stored widths unless mod::is_refreshtable); false,
    // with the reason in `error`, when the buyers could not be read (the table is then empty).
    bool load_table_khxx(QString *error);
    KhxxTable *khxx_table() const { return m_khxx; }
    void cha_khxx();
    void select_khxx();
    void khxx_add();
    void khxx_refresh();
    void khxx_del();
    void khxx_modofy();

    // --- invoice XML export ---
    void open_xml();
    // The end of a complete export: stores XLMDIR (the folder field as typed) and ISHEBIN, then
    // asks whether to open `dir_xml` and opens it when it is an existing folder.
    void finish_xml(const QString &dir_xml);
    // While held, rows that a reader delivers (fill_qindantable) are kept instead of filled in,
    // so the list table stays as the export read it; releasing fills in the last rows kept.
    void hold_list_fill(bool hold);
    bool list_fill_held() const { return m_fillHeld; }

    // --- workbook export and template ---
    void table_toexcel();
    void downLoadMoBan();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void settings_load();
    void build_import_menus();
    void connect_handlers();
    void save_setup_keys();
    void end_worker(quint64 serial, bool reader);
    // Opens the buyer dialog for a new buyer, or filled from the given row texts for a change.
    void open_khxx_dialog(bool modify, const QStringList &texts);
    // The name in the current row of table_khxx (selectrow set to that row); with no buyer
    // there, a box asks to pick one first ("请先选择要<action>的购买方。") and gives none.
    std::optional<QString> current_khxx_name(const QString &action);
    void open_gate(Worker *worker);
    // Prices the list again from the cells; a row that cannot be priced is named in a box.
    void reprice();
    // The two halves of load_table_bianma: the set-up (the entries start being read aside) and
    // the fill (the entries awaited, the table filled with the progress frame showing).
    void set_up_table_bianma(bool keepWidths);
    bool fill_table_bianma(QString *error);
    // Fills the list table from rows of the given layout (see fill_qindantable), with the
    // progress frame showing the rows filled; false when a row could not be priced (the table
    // stays as it was and a box says which row).
    bool fill_list(const ListRows &rows, const QString &layout);
    // Fills the list with rows a reader delivered; while an export holds fills, they are kept,
    // and while other work changes the table in slices, they come again once it has ended.
    void deliver_list(const ListRows &rows, const QString &layout);
    // Rows that a read delivered: filled in, and from then on the list shown is the workbook read.
    void fill_read_rows(const ListRows &rows, const QString &layout);
    // A load that ended without rows: the window title and the reload (F5) go back to the
    // workbook whose list the table shows (none: the plain title, nothing to reload).
    void back_to_shown_list();
    // Opens a new product-code dialog on the ten texts of the current row of table_bianma, in
    // the mode given ("add" or "modify"), and runs it until it closes.
    void open_bm_dialog(const QStringList &values, const QString &mode);
    // Records the current row of table_bianma in selectrow and returns the name in its column 0;
    // without one (no current row, or a blank row) asks the user to select the entry to act on.
    std::optional<QString> current_bianma_name(const QString &action);
    // User-defined layout: reads the preview and runs the column-mapping dialog; false when the
    // preview failed (the box is shown) or the dialog ended without OK.
    bool map_columns();
    // Shows the progress frame and starts the reader of the layout; a failure is shown in a box
    // and ends the import.
    void start_reader(const QString &layout);

    QindanTable *m_qindan = nullptr;
    BianmaTable *m_bianma = nullptr;
    KhxxTable *m_khxx = nullptr;
    QString m_catalogueError;
    bool m_closing = false;
    QLabel *m_status = nullptr;
    // The form's own size, and the scroll area it goes into on a small screen.
    QSize m_formSize;
    QScrollArea *m_formScroll = nullptr;
    static constexpr int MIN_SMALL_WIDTH = 800;
    static constexpr int MIN_SMALL_HEIGHT = 560;
    // The workbook (as opened_file holds it) whose list the table shows, and the one being read.
    QString m_shownFile;
    QString m_readingFile;
    // The reader whose open failure keeps the loading status text when it ends.
    quint64 m_statusKeptFor = 0;
    // List fills held back while an export runs: the last rows delivered and their layout.
    bool m_fillHeld = false;
    std::optional<QPair<ListRows, QString>> m_heldFill;
};

namespace mod {
// The one main window, once start-up has made it. Nothing that the window's constructor
// reaches uses it.
BRANNIC_EXPORT extern QPointer<MainWin> window;
} // namespace mod
