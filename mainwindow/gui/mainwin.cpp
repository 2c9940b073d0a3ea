// Construction of the main window: title, status bar, styles, settings, widgets, the
// connections of every handler, and the set-up of the three tables.
#include "mainwindow/gui/mainwin.h"

#include "catalogue/buyers/gui/buyers_tab.h"
#include "catalogue/codes/gui/codes_tab.h"
#include "coding/gui/fuma.h"
#include "core/gui/worker_host.h"
#include "core/state.h"
#include "core/taxrate.h"
#include "mainwindow/gui/catalogue_imports.h"
#include "mainwindow/gui/field_looks.h"
#include "mainwindow/gui/filters.h"
#include "mainwindow/gui/progress_frame.h"
#include "mainwindow/gui/settings_form.h"
#include "mainwindow/shell.h"
#include "salelist/gui/list_tab.h"
#include "salelist/gui/list_table.h"

#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QRegExpValidator>
#include <QScreen>
#include <QStatusBar>

namespace mod {
QPointer<MainWin> window;
}

MainWin::MainWin(Catalogue catalogue)
    : QMainWindow(nullptr)
{
    setupUi(this);
    // The application title: the window's, the list tab's, and every box's (mod::myname).
    const QString title = app_title(mod::TYPE_FAPIAO);
    mod::myname = title;
    setWindowTitle(title);
    setWindowIcon(QIcon(QStringLiteral(":/img/pic/piao64.ico")));
    cwd = QDir::currentPath();
    m_formSize = size();

    auto *bar = new QStatusBar(this);
    bar->setStyleSheet(QStringLiteral("QStatusBar::item {border:None;}"));
    setStatusBar(bar); // deletes the form's status bar
    auto *status = new QLabel(bar);
    status->setObjectName(QStringLiteral("lbl_status"));
    bar->addWidget(status, 1);
    m_workers = new WorkerHost(_thread, {this, frm_pbar, pBar, status, table_qindan}, this);
    show_status(QStringLiteral("准备就绪"));

    qss_set();
    make_tabs();
    m_settings->settings_load();

    txt_cha->setPlaceholderText(QStringLiteral("输入购买方名称模糊查询"));
    txt_bm_cha->setPlaceholderText(QStringLiteral("输入商品名称查询"));
    tabWidget->setStyleSheet(QStringLiteral(
        "QTabBar::tab{min-height: 35px;min-width:200px;}QTabBar::tab:hover{background:rgba(255, 255, 255, 100);}"
        "QTabBar::tab:middle:hover:!selected{background:rgba(255, 255, 255, 100);}"));
    cmb_xiane->addItems({QStringLiteral("一千元"), QStringLiteral("一万元"), QStringLiteral("十万元"),
                         QStringLiteral("百万元")});
    cmb_xiane->setCurrentIndex(fpxe().toInt());
    tabWidget->setCurrentIndex(3);

    // Return in the buyer and seller fields, and the tax rate's percentage label.
    connect(txt_gmf_name, &QLineEdit::returnPressed, this, &MainWin::gmf_name_enter);
    connect(txt_gmf_suihao, &QLineEdit::returnPressed, this, &MainWin::gmf_suihao_enter);
    connect(txt_gmf_dizi, &QLineEdit::returnPressed, this, &MainWin::gmf_dizi_enter);
    connect(txt_kpr, &QLineEdit::returnPressed, this, &MainWin::txt_kpr_enter);
    connect(txt_skr, &QLineEdit::returnPressed, this, &MainWin::txt_skr_enter);
    connect(txt_xsf_name, &QLineEdit::returnPressed, this, &MainWin::txt_xsf_name_enter);
    connect(txt_xsf_suihao, &QLineEdit::returnPressed, this, &MainWin::txt_xsf_suihao_enter);
    connect(txt_xsf_dizi, &QLineEdit::returnPressed, this, &MainWin::txt_xsf_dizi_enter);
    connect(txt_xsf_zhanghao, &QLineEdit::returnPressed, this, &MainWin::txt_xsf_zhanghao_enter);
    connect(txt_suilv, &QLineEdit::textChanged, this, [this] { txt_suilv_change(); });

    txt_jine_bhs->setReadOnly(true);
    txt_jine_hs->setReadOnly(true);
    txt_suie->setReadOnly(true);
    for (QLineEdit *total : {txt_jine_hs, txt_jine_bhs, txt_suie})
        show_number_whole(total);
    // Tab moves on from the remark, as from every other field.
    txt_beizu->setTabChangesFocus(true);
    frm_pbar->hide();
    pBar->hide();
    txt_suilv->setToolTip(taxrate::HINT);
    txt_suilv->setValidator(new QRegExpValidator(QRegExp(taxrate::VALIDATOR_PATTERN), txt_suilv));

    connect_handlers();
    // Connected after the handlers, so it runs once a handler's menu or dialogs have closed.
    for (QPushButton *button : findChildren<QPushButton *>())
        connect(button, &QAbstractButton::clicked, this, [button] { refresh_hover(button); });
    for (auto [menu, button] : {std::pair{bm_menu, cmd_input_bianma}, std::pair{kh_menu, cmd_khxx_inputkhxx}})
        connect(menu, &QMenu::aboutToHide, button, [button = button] { refresh_hover(button); }, Qt::QueuedConnection);

    m_qindan = new QindanTable(table_qindan, {txt_jine_hs, txt_jine_bhs, txt_suie},
                               [this]() -> QObject * { return monitorObj.data(); }, this);
    m_list = new ListTab({this, tabWidget, txt_suilv, radio_djlx_hs, radio_excel_xs, radio_excel_hz, radio_excel_bz,
                          radio_excel_zdy, chkBox_same},
                         *m_qindan, *m_workers, title, cwd, this);
    connect(m_list, &ListTab::exportRequested, this, &MainWin::table_toexcel);

    initable();
    if (catalogue == Catalogue::Now)
        m_codes->initable_bianma();
    else
        m_codes->set_up_for_later();
    m_buyers->initable_khxx();

    // Fitted once the styles, the status bar and the tables are in place: they set what the
    // layouts need at least.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        fit_to_screen(screen->availableGeometry());
    center();
}

MainWin::~MainWin()
{
    // A worker still running when the window goes is stopped and awaited first.
    stop_workers();
    // The filters leave the widgets they watch first: a focus change while the widgets are
    // destroyed must not reach a window that is no longer whole.
    for (QObject *filter : {monitorObj1.data(), monitorObj.data()}) {
        if (!filter)
            continue;
        for (QWidget *watched : std::initializer_list<QWidget *>{txt_gmf_name, txt_suilv, txt_xsf_name, table_qindan})
            watched->removeEventFilter(filter);
        filter->disconnect(this);
    }
}

namespace {
// The drop-down of an import button: the first action, then the second; pressing the button
// opens the menu and runs no import by itself.
QMenu *make_import_menu(QWidget *owner, QPushButton *button, const QString &simpleText, const QString &hardText,
                        QAction *&simple, QAction *&hard)
{
    auto *menu = new QMenu(owner);
    simple = new QAction(simpleText, menu);
    hard = new QAction(hardText, menu);
    menu->addAction(simple);
    menu->addAction(hard);
    button->setMenu(menu);
    return menu;
}
} // namespace

void MainWin::make_tabs()
{
    m_settings = new SettingsForm({this, txt_input_xml, cmb_xiane, txt_suilv, txt_bianmabb,
                                   {radio_excel_bz, radio_excel_zdy, radio_excel_xs, radio_excel_hz}, radio_djlx_hs,
                                   radio_djlx_bhs, chkBox_same, txt_xsf_suihao, txt_xsf_name, txt_xsf_dizi,
                                   txt_xsf_zhanghao, txt_kpr, txt_fhr, txt_skr},
                                  [this](const QString &percent) { show_percent(percent); }, this);
    // The product-code table's loads show the progress frame unless a worker holds it.
    m_codes = new CodesTab({this, table_bianma, txt_bm_cha, cmd_spbm_add, cmd_spbm_del, pBar, frm_pbar},
                           [this] { return _thread.isNull() ? frame_progress(this) : slices::Progress(); }, cwd,
                           m_selectrow, this);
    m_buyers = new BuyersTab({this, table_khxx, txt_cha, cmd_khxx_del, txt_gmf_name, txt_gmf_suihao, txt_gmf_dizi,
                              txt_gmf_zhanghao},
                             cwd, m_selectrow, this);
    // `lab` names the corner label of the table set up last.
    connect(m_codes, &CodesTab::tableSetUp, this, [this](QLabel *corner) { lab = corner; });
    connect(m_buyers, &BuyersTab::tableSetUp, this, [this](QLabel *corner) { lab = corner; });
}

void MainWin::build_import_menus()
{
    bm_menu = make_import_menu(this, cmd_input_bianma, QStringLiteral("导入百望编码"), QStringLiteral("导入航信编码"),
                               bm_simple, bm_hard);
    kh_menu = make_import_menu(this, cmd_khxx_inputkhxx, QStringLiteral("导入百望客户信息"),
                               QStringLiteral("导入航信客户信息"), kh_simple, kh_hard);
}

// Every handler takes no arguments: what a signal carries (toggle state, text, index) is
// dropped.
void MainWin::connect_handlers()
{
    auto click = [this](QAbstractButton *button, void (MainWin::*handler)()) {
        connect(button, &QAbstractButton::clicked, this, [this, handler] { (this->*handler)(); });
    };

    click(cmd_open_qindan, &MainWin::open_qindan);
    click(cmd_download, &MainWin::downLoadMoBan);
    click(cmd_open_xml, &MainWin::open_xml);
    click(cmd_help, &MainWin::help_click);
    click(cmd_output_xml, &MainWin::output_xml);
    connect(cmd_fuma, &QPushButton::clicked, this, [this] { fuma(this, *m_qindan, *m_workers); });
    click(cmd_Empty_Bm, &MainWin::empty_Bm);

    build_import_menus();
    // The catalogue imports are free functions handed the window; the action's flag is dropped.
    connect(bm_simple, &QAction::triggered, this, [this] { readXML(this); });
    connect(bm_hard, &QAction::triggered, this, [this] { readHxBm(this); });
    connect(kh_simple, &QAction::triggered, this, [this] { inputkhxx(this); });
    connect(kh_hard, &QAction::triggered, this, [this] { inputkhxx_Hx(this); });

    click(cmd_khxx_cha, &MainWin::cha_khxx);
    click(cmd_khxx_select, &MainWin::select_khxx);
    connect(table_khxx, &QTableWidget::doubleClicked, this, [this] { select_khxx(); });
    connect(txt_cha, &QLineEdit::returnPressed, this, &MainWin::cha_khxx);
    click(cmd_bm_cha, &MainWin::cha_bm);
    connect(txt_bm_cha, &QLineEdit::returnPressed, this, &MainWin::cha_bm);
    click(cmd_khxx_add, &MainWin::khxx_add);
    click(cmd_khxx_refresh, &MainWin::khxx_refresh);
    click(cmd_khxx_xg, &MainWin::khxx_modofy);
    click(cmd_khxx_del, &MainWin::khxx_del);
    click(cmd_spbm_refresh, &MainWin::bm_refresh);
    click(cmd_spbm_add, &MainWin::bm_copyadd);
    click(cmd_spbm_del, &MainWin::bm_del);
    click(cmd_spbm_xg, &MainWin::bm_modify);
    connect(tabWidget, &QTabWidget::currentChanged, this, [this] { changetab(); });
    click(cmd_save, &MainWin::saveset);
}

void MainWin::install_filters()
{
    auto *fields = new txt_got_focus(txt_suilv, this);
    monitorObj1 = fields;
    connect(fields, &txt_got_focus::rateChanged, this, &MainWin::refresh_suilv, Qt::DirectConnection);
    txt_gmf_name->installEventFilter(fields);
    txt_suilv->installEventFilter(fields);
    txt_xsf_name->installEventFilter(fields);

    auto *table = new eventMonitor(this);
    monitorObj = table;
    connect(table, &eventMonitor::EnterKeyPressed, this, &MainWin::enterKeyPressed, Qt::DirectConnection);
    connect(table, &eventMonitor::reloadRequested, this, &MainWin::refreshtable, Qt::DirectConnection);
    table_qindan->installEventFilter(table);
}
