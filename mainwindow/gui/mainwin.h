#pragma once
// The main window: the form built on itself, and the handlers the system names on it. The
// window builds the form, makes the classes that serve it (WorkerHost, ListTab, CodesTab,
// BuyersTab, SettingsForm), each given just the widgets it serves, and connects things; every
// handler the system names is a forwarder to one of them or to an export run given the form's
// values. Every method of MainWin is defined in this folder: mainwin.cpp (construction and
// wiring), screen_fit.cpp (size and place on the screen), mainwin_settings.cpp,
// worker_control.cpp, navigation.cpp, help.cpp, styles.cpp, and one mainwin_<subsystem>.cpp per
// subsystem.

#include "core/brannic_export.h"
#include "core/listrow.h"
#include "core/worker.h"
#include "mainwindow/shell.h"
#include "salelist/pricing.h"
#include "ui_mainwindow.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QPointer>
#include <QThread>

#include <optional>

class BuyersTab;
class CodesTab;
class ListTab;
class WorkerHost;
class QLabel;
class QScrollArea;
class QindanTable;
class SettingsForm;
class bmWin;
class khxxWin;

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
    QPointer<QLabel> lab;           // corner label of the table set up last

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

    QMenu *bm_menu = nullptr;       // drop-down of cmd_input_bianma and its two import actions
    QAction *bm_simple = nullptr;
    QAction *bm_hard = nullptr;
    QMenu *kh_menu = nullptr;       // drop-down of cmd_khxx_inputkhxx and its two import actions
    QAction *kh_simple = nullptr;
    QAction *kh_hard = nullptr;

    // Centred on the primary screen, its frame kept inside the screen's available area
    // (center_position, mainwindow/shell.h); called by the constructor.
    void center();
    // On a screen whose available area cannot hold the form in its window manager's frame, the
    // window takes the size the area allows: its tables and gaps shrink while the area holds
    // what the layouts need at least, and only on a smaller one the form, as small as its
    // layouts allow, goes into a scroll area. On a larger one nothing changes.
    void fit_to_screen(const QRect &available, const QSize &frame = FRAME_ALLOWANCE);
    QScrollArea *form_scroll() const { return m_formScroll; }

    // Makes the two event filters (monitorObj1 on the buyer-name, tax-rate and seller-name
    // fields; monitorObj on table_qindan, its EnterKeyPressed driving enterKeyPressed).
    void install_filters();

    // The host of the workers (core/gui/worker_host.h), serving frm_pbar, pBar and the status
    // label; it keeps the running worker in _thread. The worker methods below forward to it.
    WorkerHost &workers() const { return *m_workers; }
    bool may_start_worker();
    void show_pbar_frame();
    bool start_worker(Worker *worker);
    void stop_workers();
    void end_progress();
    void show_status(const QString &text);
    QString status_text() const;

    // --- sales-list tab (salelist/gui/list_tab.h); these forward to it ---
    ListTab &list_tab() const { return *m_list; }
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
    salelist::Mode price_mode() const;
    QindanTable *qindan() const { return m_qindan; }
    void open_qindan();
    void refreshtable();

    // --- product-code tab, buyer tab, settings (each handler forwards to the tab's class) ---
    CodesTab *codes_tab() const { return m_codes; }
    BuyersTab *buyers_tab() const { return m_buyers; }
    SettingsForm *settings_form() const { return m_settings; }
    // The window's selected row, dialogs and limit index, each kept by the class that uses it:
    // the row of table_bianma or table_khxx that the handler of those tables running last worked
    // on (-1: none; both tabs write this one row), the product-code dialog of the latest opening
    // (CodesTab), the buyer dialog of the latest 增加 or 修改 (BuyersTab), and the stored
    // per-invoice limit index "0".."3" as the settings load read it (SettingsForm). A dialog is
    // none before its first opening.
    int selectrow() const { return m_selectrow; }
    bmWin *frmbm() const;
    khxxWin *khxx() const;
    QString fpxe() const;
    void initable_bianma();
    // Why the product-code catalogue could not be read at the last set-up (empty: it could).
    QString catalogue_error() const;
    // The load the constructor left for later (Catalogue::AfterShow): waits for the entries it
    // started reading, fills the table in slices and publishes the lookup lists.
    void load_catalogue_after_show();
    void cha_bm();
    void bm_copyadd();
    void bm_refresh();
    void bm_del();
    void empty_Bm();
    void bm_modify();
    void initable_khxx();
    void cha_khxx();
    void select_khxx();
    void khxx_add();
    void khxx_refresh();
    void khxx_del();
    void khxx_modofy();

    // --- invoice XML export ---
    void open_xml();
    // The export of the button 导出XML文件 (writexml) on what the form holds now.
    void output_xml();

    // --- workbook export and template ---
    void table_toexcel();
    void downLoadMoBan();

protected:
    void closeEvent(QCloseEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private:
    void build_import_menus();
    void connect_handlers();
    // Makes the product-code tab, the buyer tab and the settings form on the form's widgets.
    void make_tabs();

    QindanTable *m_qindan = nullptr;
    int m_selectrow = -1; // selectrow(): the row both catalogue tabs write
    CodesTab *m_codes = nullptr;
    BuyersTab *m_buyers = nullptr;
    SettingsForm *m_settings = nullptr;
    WorkerHost *m_workers = nullptr;
    ListTab *m_list = nullptr;
    // The form's own size, the least its layouts allow, and the scroll area it goes into on a
    // small screen.
    QSize m_formSize;
    QSize m_formLeast;
    QScrollArea *m_formScroll = nullptr;
    // Until the window manager has given the shown window its frame (screen_fit.cpp).
    bool m_framePending = true;
    static constexpr int MIN_SMALL_WIDTH = 800;
    static constexpr int MIN_SMALL_HEIGHT = 560;
};

namespace mod {
// The one main window, once start-up has made it. Nothing that the window's constructor
// reaches uses it.
BRANNIC_EXPORT extern QPointer<MainWin> window;
} // namespace mod
