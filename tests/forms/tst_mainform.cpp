// The main-window form applied to a bare QMainWindow: every object under its member and
// object name, with the class, parent, texts, sizes, fonts and initial states the rest of
// the program relies on; the layouts with their items; the focus chain; and how the window
// behaves when it is resized.

#include "forms/vesmora.h"
#include "ui_mainwindow.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDockWidget>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QMetaProperty>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QToolBar>
#include <QtTest>

#include <memory>

namespace {

// Minimum size a form widget has when the form gives it none; rows written with FREE use it. The
// window's own row replaces it with its minimum size.
const QSize NOMIN(0, 0);
// Largest size Qt allows a widget. Used as the maximum size of every widget the form leaves
// unbounded.
const QSize NOMAX(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
const QRect LAID; // placed by a layout (or the window), not at a fixed rectangle

// Font column: "=family/size" the widget sets this font itself; "family/size" it shows this
// font without setting one; "" it shows the application font without setting one.
const char *const OWN_SONG10 = "=宋体/10";
// Non-owning variant of the same font. The widget gets it from a parent that sets it, so objects()
// expects the WA_SetFont attribute to be clear.
const char *const SONG10 = "宋体/10";
// An empty string makes objects() build the expected text from QApplication::font() at run time,
// so the table does not depend on the platform's default font.
const char *const APPFONT = "";

// Size-policy column: "H/V/hstretch/vstretch", or "" when the form sets none (the class default).
const char *const FIXED = "Fixed/Fixed/0/0";
// With DEFPOL, objects() compares the widget against a fresh widget of the same class from
// freshWidget(), not against a written-out policy string.
const char *const DEFPOL = "";

// One expected widget, one row of the objects() data table. Everything in a row is compared
// against the widget that setupUi built under `name`.
struct FormObject
{
    // Object name, also the key into m_members and the row name in the test log.
    QString name;
    // Exact class name from the meta-object, so a subclass would not match.
    QString cls;
    QString parent; // nearest named ancestor widget (Qt's internal widgets skipped)
    QString text;   // title, text, tab text or window title
    // minSize and maxSize are compared as exact sizes. When the two are equal, resize() also
    // requires the widget to keep that size after layout.
    QSize minSize;
    QSize maxSize;
    // Written as describePolicy() would print it, or DEFPOL.
    QString policy;
    // Position relative to the parent. LAID (a null rect) skips both the geometry check and the
    // fixed-rectangle check in resize().
    QRect geometry;
    // Font column as described above: a leading '=' means the widget sets the font itself.
    QString font;
    // Each value must equal the property as comparable() returns it. Enum and flag values are
    // therefore written as ints, as CENTER and LEFT show.
    QVariantMap props; // further properties read through the meta-object system
};

// Expands to two arguments, the minimum and the maximum size, which fills both size columns of a
// row with one value.
#define FIX(w, h) QSize(w, h), QSize(w, h)
// Fills both size columns with the unbounded pair.
#define FREE NOMIN, NOMAX

// Written as ints because comparable() turns flag properties such as alignment into ints before
// they are compared.
const int CENTER = int(Qt::AlignCenter);
const int LEFT = int(Qt::AlignLeft | Qt::AlignVCenter);

// Every widget of the form, in creation order.
const QList<FormObject> &formObjects()
{
    // Built once, on the first call, and shared after that. objects_data(), placeAll() and
    // resize() all walk this list in order. The MainWindow row must stay the only row whose widget
    // is the window itself, because placeAll() and resize() skip it and resize() expects exactly
    // one fewer rectangle than rows.
    static const QList<FormObject> objects{
        // window frame and tool row
        {"MainWindow", "QMainWindow", "", "MainWindow", QSize(1320, 878), NOMAX, DEFPOL, LAID, APPFONT, {}},
        {"centralwidget", "QWidget", "MainWindow", "", FREE, DEFPOL, LAID, APPFONT, {}},
        {"cmd_open_qindan", "QPushButton", "centralwidget", "打开清单文件", FIX(121, 40), FIXED, LAID, OWN_SONG10, {}},
        {"cmd_fuma", "QPushButton", "centralwidget", "赋码", FIX(121, 40), FIXED, LAID, OWN_SONG10, {}},
        {"cmd_output_xml", "QPushButton", "centralwidget", "导出XML文件", FIX(121, 40), FIXED, LAID, OWN_SONG10, {}},
        {"cmd_download", "QPushButton", "centralwidget", "下载模板", FIX(90, 40), FIXED, LAID, OWN_SONG10, {}},
        {"cmd_help", "QPushButton", "centralwidget", "帮助", FIX(70, 40), DEFPOL, LAID, APPFONT, {}},
        // buyer and invoice-amount groups
        {"groupBox", "QGroupBox", "centralwidget", "购货单位信息", FIX(680, 191), FIXED, LAID, OWN_SONG10,
         {{"flat", false}, {"checkable", false}}},
        {"label_4", "QLabel", "groupBox", "名       称：", FREE, DEFPOL, {15, 36, 111, 21}, SONG10, {}},
        {"label_5", "QLabel", "groupBox", "纳税人识别号：", FREE, DEFPOL, {10, 70, 120, 31}, SONG10, {}},
        {"label_6", "QLabel", "groupBox", "地 址、电 话：", FREE, DEFPOL, {10, 103, 110, 41}, SONG10, {}},
        {"label_7", "QLabel", "groupBox", "开户行及账号：", FREE, DEFPOL, {10, 148, 110, 31}, SONG10, {}},
        {"txt_gmf_name", "QLineEdit", "groupBox", "", FREE, DEFPOL, {130, 30, 540, 31}, SONG10, {{"alignment", LEFT}}},
        {"txt_gmf_suihao", "QLineEdit", "groupBox", "", FREE, DEFPOL, {130, 70, 540, 31}, SONG10, {}},
        {"txt_gmf_dizi", "QLineEdit", "groupBox", "", FREE, DEFPOL, {130, 110, 540, 30}, SONG10, {}},
        {"txt_gmf_zhanghao", "QLineEdit", "groupBox", "", FREE, DEFPOL, {130, 150, 540, 30}, SONG10, {}},
        {"groupBox_3", "QGroupBox", "centralwidget", "发票信息", FIX(211, 191), FIXED, LAID, OWN_SONG10,
         {{"flat", false}, {"checkable", false}}},
        {"label_11", "QLabel", "groupBox_3", "含税金额：", FREE, DEFPOL, {22, 30, 80, 31}, OWN_SONG10, {}},
        {"label_12", "QLabel", "groupBox_3", "不含税金额：", FREE, DEFPOL, {9, 80, 100, 31}, OWN_SONG10, {}},
        {"label_13", "QLabel", "groupBox_3", "税     额：", FREE, DEFPOL, {14, 130, 90, 31}, OWN_SONG10, {}},
        {"txt_jine_hs", "QLineEdit", "groupBox_3", "", FREE, DEFPOL, {100, 30, 101, 31}, SONG10,
         {{"alignment", CENTER}, {"readOnly", false}, {"enabled", true}}},
        {"txt_jine_bhs", "QLineEdit", "groupBox_3", "", FREE, DEFPOL, {100, 80, 101, 31}, SONG10,
         {{"alignment", LEFT}, {"readOnly", false}}},
        {"txt_suie", "QLineEdit", "groupBox_3", "", FREE, DEFPOL, {100, 130, 101, 31}, SONG10,
         {{"alignment", LEFT}, {"readOnly", false}}},
        // invoice-settings and remark groups
        {"groupBox_9", "QGroupBox", "centralwidget", "发票设置", FIX(250, 108), FIXED, LAID, APPFONT, {}},
        {"cmb_xiane", "QComboBox", "groupBox_9", "", FREE, DEFPOL, {110, 70, 111, 31}, APPFONT,
         {{"count", 0}, {"currentIndex", -1}}},
        {"lbl_suilv", "QLabel", "groupBox_9", "1%", QSize(0, 31), NOMAX, DEFPOL, {190, 20, 41, 31}, "=黑体/12",
         {{"alignment", CENTER}}},
        {"label_9", "QLabel", "groupBox_9", "发票限额：", FREE, DEFPOL, {30, 69, 80, 31}, OWN_SONG10, {}},
        {"txt_suilv", "QLineEdit", "groupBox_9", "0.13", FREE, DEFPOL, {110, 20, 71, 31}, "=黑体/11",
         {{"alignment", CENTER}}},
        {"label_8", "QLabel", "groupBox_9", "统一税率：", FREE, DEFPOL, {30, 20, 80, 31}, OWN_SONG10, {}},
        {"groupBox_4", "QGroupBox", "centralwidget", "发票备注", FIX(250, 70), FIXED, LAID, OWN_SONG10, {}},
        {"txt_beizu", "QTextEdit", "groupBox_4", "", FREE, DEFPOL, {10, 20, 231, 41}, SONG10, {}},
        // tab widget and sales-list tab
        {"tabWidget", "QTabWidget", "centralwidget", "", FREE, DEFPOL, LAID, OWN_SONG10,
         {{"focusPolicy", int(Qt::NoFocus)},
          {"tabPosition", int(QTabWidget::North)},
          {"tabShape", int(QTabWidget::Triangular)},
          {"iconSize", QSize(20, 23)},
          {"documentMode", false},
          {"tabsClosable", false},
          {"tabBarAutoHide", false},
          {"count", 4},
          {"currentIndex", 3}}},
        {"tab_qindan", "QWidget", "tabWidget", "    销货清单    ", FREE, "Preferred/Preferred/0/0", LAID, SONG10, {}},
        {"table_qindan", "QTableWidget", "tab_qindan", "", FREE, DEFPOL, LAID, SONG10,
         {{"rowCount", 0}, {"columnCount", 0}}},
        {"frm_pbar", "QFrame", "tab_qindan", "", FREE, DEFPOL, {260, 220, 597, 61}, SONG10,
         {{"autoFillBackground", true},
          {"frameShape", int(QFrame::Box)},
          {"frameShadow", int(QFrame::Raised)},
          {"lineWidth", 2}}},
        {"pBar", "QProgressBar", "frm_pbar", "", FREE, DEFPOL, {13, 20, 571, 21}, SONG10,
         {{"value", 24}, {"minimum", 0}, {"maximum", 100}}},
        // product-code tab
        {"tab_spbm", "QWidget", "tabWidget", "   商品编码   ", FREE, "Expanding/Expanding/0/0", LAID, SONG10, {}},
        {"table_bianma", "QTableWidget", "tab_spbm", "", FREE, DEFPOL, LAID, SONG10,
         {{"rowCount", 0}, {"columnCount", 0}}},
        {"cmd_input_bianma", "QPushButton", "tab_spbm", "导入商品编码", FIX(131, 31), DEFPOL, LAID, OWN_SONG10, {}},
        {"cmd_spbm_add", "QPushButton", "tab_spbm", "复制增加", FIX(110, 31), DEFPOL, LAID, SONG10, {}},
        {"cmd_spbm_xg", "QPushButton", "tab_spbm", "修改", FIX(110, 31), DEFPOL, LAID, SONG10, {}},
        {"cmd_spbm_del", "QPushButton", "tab_spbm", "删除", FIX(110, 31), DEFPOL, LAID, SONG10, {}},
        {"cmd_spbm_refresh", "QPushButton", "tab_spbm", "刷新", FIX(110, 31), DEFPOL, LAID, SONG10, {}},
        {"txt_bm_cha", "QLineEdit", "tab_spbm", "", FIX(150, 31), DEFPOL, LAID, SONG10, {}},
        {"cmd_bm_cha", "QPushButton", "tab_spbm", "查询", FIX(110, 31), DEFPOL, LAID, SONG10, {}},
        {"cmd_Empty_Bm", "QPushButton", "tab_spbm", "清空", FIX(50, 31), FIXED, LAID, SONG10, {}},
        // buyer tab
        {"tab_khxx", "QWidget", "tabWidget", "   客户信息  ", FREE, "Expanding/Expanding/0/0", LAID, SONG10, {}},
        {"txt_cha", "QLineEdit", "tab_khxx", "", FIX(351, 31), "Minimum/Fixed/0/0", LAID, SONG10, {}},
        {"cmd_khxx_cha", "QPushButton", "tab_khxx", "查询", FIX(121, 31), DEFPOL, LAID, SONG10, {}},
        {"cmd_khxx_select", "QPushButton", "tab_khxx", "选择", FIX(121, 31), DEFPOL, LAID, SONG10, {}},
        {"table_khxx", "QTableWidget", "tab_khxx", "", FREE, DEFPOL, LAID, SONG10,
         {{"rowCount", 0}, {"columnCount", 0}}},
        {"cmd_khxx_inputkhxx", "QPushButton", "tab_khxx", "导入客户信息", FIX(131, 31), DEFPOL, LAID, SONG10, {}},
        {"cmd_khxx_add", "QPushButton", "tab_khxx", "增加", FIX(110, 31), DEFPOL, LAID, SONG10, {}},
        {"cmd_khxx_xg", "QPushButton", "tab_khxx", "修改", FIX(110, 31), DEFPOL, LAID, SONG10, {}},
        {"cmd_khxx_del", "QPushButton", "tab_khxx", "删除", FIX(110, 31), DEFPOL, LAID, SONG10, {}},
        {"cmd_khxx_refresh", "QPushButton", "tab_khxx", "刷新", FIX(110, 31), DEFPOL, LAID, SONG10, {}},
        // settings tab: seller and issuer group
        {"tab_set", "QWidget", "tabWidget", "  更多设置  ", FREE, "Expanding/Expanding/0/0", LAID, SONG10, {}},
        {"groupBox_5", "QGroupBox", "tab_set", "销货方单位信息", FIX(561, 250), FIXED, LAID, SONG10, {}},
        {"label_14", "QLabel", "groupBox_5", "开户行及账号：", FREE, DEFPOL, {20, 158, 120, 31}, OWN_SONG10, {}},
        {"label_15", "QLabel", "groupBox_5", "名        称：", FREE, DEFPOL, {15, 40, 120, 21}, OWN_SONG10, {}},
        {"label_16", "QLabel", "groupBox_5", "纳税人识别号：", FREE, DEFPOL, {20, 78, 120, 31}, OWN_SONG10, {}},
        {"label_17", "QLabel", "groupBox_5", "地 址、电 话：", FREE, DEFPOL, {20, 114, 120, 41}, OWN_SONG10, {}},
        {"txt_xsf_name", "QLineEdit", "groupBox_5", "", FREE, DEFPOL, {140, 40, 410, 31}, SONG10, {{"alignment", LEFT}}},
        {"txt_xsf_suihao", "QLineEdit", "groupBox_5", "", FREE, DEFPOL, {140, 80, 410, 31}, SONG10, {{"alignment", LEFT}}},
        {"txt_xsf_dizi", "QLineEdit", "groupBox_5", "", FREE, DEFPOL, {140, 120, 410, 31}, SONG10, {{"alignment", LEFT}}},
        {"txt_xsf_zhanghao", "QLineEdit", "groupBox_5", "", FREE, DEFPOL, {140, 160, 410, 31}, SONG10,
         {{"alignment", LEFT}}},
        {"label_18", "QLabel", "groupBox_5", "开票人：", FREE, DEFPOL, {20, 194, 60, 41}, OWN_SONG10, {}},
        {"txt_kpr", "QLineEdit", "groupBox_5", "", FREE, DEFPOL, {80, 200, 100, 31}, SONG10, {{"alignment", CENTER}}},
        {"label_19", "QLabel", "groupBox_5", "收款人：", FREE, DEFPOL, {205, 194, 60, 41}, OWN_SONG10, {}},
        {"label_20", "QLabel", "groupBox_5", "复核人：", FREE, DEFPOL, {383, 194, 60, 41}, OWN_SONG10, {}},
        {"txt_skr", "QLineEdit", "groupBox_5", "", FREE, DEFPOL, {270, 200, 101, 31}, SONG10, {{"alignment", CENTER}}},
        {"txt_fhr", "QLineEdit", "groupBox_5", "", FREE, DEFPOL, {450, 200, 101, 31}, SONG10, {{"alignment", CENTER}}},
        // settings tab: invoicing options
        {"groupBox_2", "QGroupBox", "tab_set", "开票设置", FIX(241, 70), FIXED, LAID, OWN_SONG10, {}},
        {"label_10", "QLabel", "groupBox_2", "商品编码版本：", FREE, DEFPOL, {3, 30, 110, 31}, OWN_SONG10, {}},
        {"txt_bianmabb", "QLineEdit", "groupBox_2", "39.0", FREE, DEFPOL, {120, 30, 110, 31}, SONG10,
         {{"alignment", CENTER}, {"readOnly", false}}},
        {"groupBox_8", "QGroupBox", "tab_set", "合并相同商品", FIX(241, 80), FIXED, LAID, SONG10, {}},
        {"chkBox_same", "QCheckBox", "groupBox_8", "合并相同商品数量", FREE, DEFPOL, {7, 40, 160, 19}, SONG10,
         {{"checked", true}}},
        {"groupBox_6", "QGroupBox", "tab_set", "单价类型", FIX(241, 80), FIXED, LAID, SONG10,
         {{"checkable", false}, {"checked", false}}},
        {"radio_djlx_hs", "QRadioButton", "groupBox_6", "含税单价", FREE, DEFPOL, {10, 40, 101, 19}, SONG10,
         {{"enabled", true}, {"checkable", true}, {"checked", true}, {"autoExclusive", true}}},
        {"radio_djlx_bhs", "QRadioButton", "groupBox_6", "不含税单价", FREE, DEFPOL, {120, 40, 115, 19}, SONG10,
         {{"checked", false}, {"autoExclusive", true}}},
        {"groupBox_7", "QGroupBox", "tab_set", "Excel清单类型", FIX(180, 250), FIXED, LAID, SONG10, {}},
        {"radio_excel_bz", "QRadioButton", "groupBox_7", "标准模板", FREE, DEFPOL, {10, 40, 115, 19}, SONG10,
         {{"checked", false}}},
        {"radio_excel_zdy", "QRadioButton", "groupBox_7", "自定义模板", FREE, DEFPOL, {10, 204, 115, 19}, SONG10,
         {{"checked", false}}},
        {"radio_excel_xs", "QRadioButton", "groupBox_7", "管家婆销售清单模式", FREE, DEFPOL, {10, 100, 141, 19}, SONG10,
         {{"checked", false}}},
        {"radio_excel_hz", "QRadioButton", "groupBox_7", "管家婆汇总清单模式", FREE, DEFPOL, {10, 155, 141, 19}, SONG10,
         {{"checked", false}}},
        // settings tab: output folder and save
        {"cmd_open_xml", "QPushButton", "tab_set", "发票文件存储目录", FIX(160, 31), FIXED, LAID, SONG10, {}},
        {"txt_input_xml", "QLineEdit", "tab_set", "", FIX(830, 31), FIXED, LAID, SONG10, {{"readOnly", false}}},
        {"cmd_save", "QPushButton", "tab_set", "保存信息", FIX(151, 40), "Fixed/Fixed/1/0", LAID, SONG10,
         {{"enabled", true}}},
        // closing steps
        {"statusbar", "QStatusBar", "MainWindow", "", FREE, DEFPOL, LAID, APPFONT, {}},
    };
    // The reference stays valid for the rest of the program because the list is a function-local
    // static.
    return objects;
}

// One expected layout, one row of the layouts() data table.
struct FormLayout
{
    QString name;
    QString cls;
    // Compared against the object name of the layout's QObject parent. For a top-level layout that
    // is its widget; for a nested one, the enclosing layout.
    QString host;      // the widget it is installed on, or the layout it is nested in
    QStringList items; // in order; see describeItem()
    // Compared against sizeConstraint() == QLayout::SetFixedSize. Any other constraint counts as
    // false.
    bool fixedSize;    // size constraint SetFixedSize
};

// "~WxH H/V" is a spacer with its size hint and policies; "name@HCenter" an item aligned
// horizontally centred; grid items carry "row,col:" in front.
const QList<FormLayout> &formLayouts()
{
    // These strings are exactly what describeItem() prints for a 40x20 horizontal spacer and a
    // 20x40 vertical spacer, so spacers can be listed inline with widget names.
    const QString hsp = "~40x20 Expanding/Minimum";
    const QString vsp = "~20x40 Minimum/Expanding";
    // Items are listed in itemAt() order, which is the order they were added. In a grid that need
    // not be row/column order: gridLayout_4 lists cell 0,1 before 0,0.
    static const QList<FormLayout> layouts{
        {"gridLayout_6", "QGridLayout", "centralwidget", {"0,0:gridLayout_5"}, false},
        {"gridLayout_5", "QGridLayout", "gridLayout_6",
         {"0,0:horizontalLayout", "1,0:horizontalLayout_9", "2,0:tabWidget"}, false},
        {"horizontalLayout", "QHBoxLayout", "gridLayout_5",
         {"cmd_open_qindan", "cmd_fuma", "cmd_output_xml", hsp, "cmd_download", "cmd_help"}, true},
        {"horizontalLayout_9", "QHBoxLayout", "gridLayout_5", {"horizontalLayout_6", "verticalLayout", hsp}, false},
        {"horizontalLayout_6", "QHBoxLayout", "horizontalLayout_9", {"groupBox", "groupBox_3"}, false},
        {"verticalLayout", "QVBoxLayout", "horizontalLayout_9", {"groupBox_9", "groupBox_4"}, false},
        {"gridLayout", "QGridLayout", "tab_qindan", {"0,0:table_qindan"}, false},
        {"gridLayout_2", "QGridLayout", "tab_spbm", {"0,0:table_bianma", "1,0:horizontalLayout_2"}, false},
        {"horizontalLayout_2", "QHBoxLayout", "gridLayout_2",
         {hsp, "cmd_input_bianma", "cmd_spbm_add", "cmd_spbm_xg", "cmd_spbm_del", "cmd_spbm_refresh", "txt_bm_cha",
          "cmd_bm_cha", hsp, "cmd_Empty_Bm"},
         false},
        {"gridLayout_3", "QGridLayout", "tab_khxx",
         {"0,0:horizontalLayout_3", "1,0:table_khxx", "2,0:horizontalLayout_4"}, false},
        {"horizontalLayout_3", "QHBoxLayout", "gridLayout_3", {"txt_cha", "cmd_khxx_cha", "cmd_khxx_select", hsp}, true},
        {"horizontalLayout_4", "QHBoxLayout", "gridLayout_3",
         {hsp, "cmd_khxx_inputkhxx", "cmd_khxx_add", "cmd_khxx_xg", "cmd_khxx_del", "cmd_khxx_refresh", hsp}, true},
        {"gridLayout_4", "QGridLayout", "tab_set", {"0,1:verticalLayout_5", "0,0:" + hsp, "0,2:" + hsp}, false},
        {"verticalLayout_5", "QVBoxLayout", "gridLayout_4",
         {"horizontalLayout_8", "horizontalLayout_7", "cmd_save@HCenter", vsp}, false},
        {"horizontalLayout_8", "QHBoxLayout", "verticalLayout_5", {"groupBox_5", "verticalLayout_3", "groupBox_7"}, false},
        {"verticalLayout_3", "QVBoxLayout", "horizontalLayout_8", {"groupBox_2", "groupBox_8", "groupBox_6"}, false},
        {"horizontalLayout_7", "QHBoxLayout", "verticalLayout_5", {"cmd_open_xml", "txt_input_xml"}, false},
    };
    return layouts;
}

// Maps an enum value to its key through Qt's meta-enum for QSizePolicy::Policy, so
// QSizePolicy::Expanding prints as "Expanding".
QString policyName(QSizePolicy::Policy p)
{
    return QString::fromLatin1(QMetaEnum::fromType<QSizePolicy::Policy>().valueToKey(p));
}

// Gives a size policy as "H/V/hstretch/vstretch". For example, a Fixed/Fixed policy with
// horizontal stretch 1 prints "Fixed/Fixed/1/0", the string cmd_save's row expects.
QString describePolicy(const QSizePolicy &p)
{
    return QString("%1/%2/%3/%4")
        .arg(policyName(p.horizontalPolicy()), policyName(p.verticalPolicy()))
        .arg(p.horizontalStretch())
        .arg(p.verticalStretch());
}

// Builds the text form of one layout item that formLayouts() uses. The base is a widget or layout
// object name, or a spacer written as "~WxH H/V". An "@HCenter" or numeric alignment suffix and a
// "*stretch" suffix follow only when they are non-zero.
QString describeItem(QLayoutItem *item, int stretch)
{
    QString text;
    // The tests for widget, layout and spacer are mutually exclusive for an item. An item that is
    // none of them leaves the base text empty.
    if (QWidget *w = item->widget())
        text = w->objectName();
    else if (QLayout *l = item->layout())
        text = l->objectName();
    else if (QSpacerItem *s = item->spacerItem())
        text = QString("~%1x%2 %3/%4")
                   .arg(s->sizeHint().width())
                   .arg(s->sizeHint().height())
                   .arg(policyName(s->sizePolicy().horizontalPolicy()), policyName(s->sizePolicy().verticalPolicy()));
    // Only an exact AlignHCenter gets the readable suffix. Any other non-zero alignment prints as
    // its integer value, so a combined flag would not match "@HCenter".
    if (item->alignment() == Qt::AlignHCenter)
        text += "@HCenter";
    else if (item->alignment() != 0)
        text += QString("@%1").arg(int(item->alignment()));
    // Box layouts pass their per-item stretch. Grid layouts pass 0 because their stretch lives on
    // rows and columns, which layouts() checks separately.
    if (stretch != 0)
        text += QString("*%1").arg(stretch);
    return text;
}

// The nearest ancestor that is part of the form (Qt's own inner widgets bear "qt_" names).
QString formParent(const QWidget *w)
{
    // Starts at the parent, not at w itself, and climbs past every ancestor whose name starts with
    // "qt_". A tab page is placed inside the tab widget's internal container, yet this still
    // reports "tabWidget", as the table expects.
    QWidget *p = w->parentWidget();
    // Returns an empty string at the top level. That is why the MainWindow row has an empty
    // parent.
    while (p && p->objectName().startsWith("qt_"))
        p = p->parentWidget();
    return p ? p->objectName() : QString();
}

// A widget of the class as Qt makes it, to compare what the form leaves at the default.
std::unique_ptr<QWidget> freshWidget(const QString &cls)
{
    // Only the classes that occur in formObjects() are covered. Any other class yields nullptr,
    // which makes objects() fail at QVERIFY(plain) if its row has an empty policy.
    if (cls == "QMainWindow") return std::make_unique<QMainWindow>();
    if (cls == "QWidget") return std::make_unique<QWidget>();
    if (cls == "QPushButton") return std::make_unique<QPushButton>();
    if (cls == "QStatusBar") return std::make_unique<QStatusBar>();
    if (cls == "QLabel") return std::make_unique<QLabel>();
    if (cls == "QLineEdit") return std::make_unique<QLineEdit>();
    if (cls == "QComboBox") return std::make_unique<QComboBox>();
    if (cls == "QTextEdit") return std::make_unique<QTextEdit>();
    if (cls == "QTabWidget") return std::make_unique<QTabWidget>();
    if (cls == "QTableWidget") return std::make_unique<QTableWidget>();
    if (cls == "QFrame") return std::make_unique<QFrame>();
    if (cls == "QProgressBar") return std::make_unique<QProgressBar>();
    if (cls == "QCheckBox") return std::make_unique<QCheckBox>();
    if (cls == "QRadioButton") return std::make_unique<QRadioButton>();
    if (cls == "QGroupBox") return std::make_unique<QGroupBox>();
    return nullptr;
}

// Enum and flag properties come back as their own types; compare them as numbers.
QVariant comparable(const QObject *o, const char *name)
{
    // Reads a property by name through the meta-object system, so one table can check properties
    // of any widget class without casting.
    const QMetaObject *mo = o->metaObject();
    const int index = mo->indexOfProperty(name);
    // An unknown property name returns an invalid QVariant. objects() reports that as "no property
    // <name>".
    if (index < 0)
        return QVariant();
    const QMetaProperty prop = mo->property(index);
    const QVariant value = prop.read(o);
    // Enum and flag values come back as their own variant types, which would not compare equal to
    // the table's plain ints. The stored value is therefore reinterpreted as int.
    if (prop.isEnumType() || prop.isFlagType())
        return *static_cast<const int *>(value.constData());
    return value;
}

} // namespace

// Registers both row types so QTest::addColumn and QFETCH can carry them as data-driven columns.
Q_DECLARE_METATYPE(FormObject)
Q_DECLARE_METATYPE(FormLayout)

class TstMainform : public QObject
{
    Q_OBJECT
private slots:
    // Runs once before every other slot. It builds the one shared form, which all later tests
    // except radioButtonSets() read or resize.
    void initTestCase();
    void members();
    void everyNamedObjectIsListed();
    void objects_data();
    void objects();
    void layouts_data();
    void layouts();
    // toolRowMargins() checks the tool row's margins.
    void toolRowMargins();
    void windowFrame();
    void tabs();
    // lineEditsTakeAnyText() checks that every form line edit accepts free input.
    void lineEditsTakeAnyText();
    void progressFrameLiesOverTable();
    void radioButtonSets();
    void focusChain();
    void resize_data();
    // resize() runs with each row of resize_data(). stretch() compares two layouts of the shared
    // window, so both leave the window shown at the last size placeAll() was given.
    void resize();
    void stretch();

private:
    QWidget *widget(const QString &name) const;
    QObject *object(const QString &name) const;
    // placeAll() shows and resizes m_window, then returns each form widget's rectangle in window
    // coordinates.
    QHash<QString, QRect> placeAll(QSize size);

    // Shared by all slots. placeAll() shows and resizes it, so the tests after the layout checks
    // see it shown and at a changed size.
    QMainWindow m_window;
    // Generated form object. Its pointer members are filled in by setupUi() in initTestCase().
    Ui_MainWindow m_ui;
    // Maps object name to the generated member, covering both widgets and layouts, plus
    // "MainWindow" for the window itself. object() and widget() look names up here, and
    // focusChain() uses its keys as a filter.
    QHash<QString, QObject *> m_members;
};

void TstMainform::initTestCase()
{
    // Every member pointer is null until this call. The M entries below read those pointers, so
    // they must come after it.
    m_ui.setupUi(&m_window);
    // The members the rest of the program compiles against, each under its object name.
#define M(x) m_members.insert(QStringLiteral(#x), m_ui.x)
    M(centralwidget); M(gridLayout_6); M(gridLayout_5); M(horizontalLayout); M(cmd_open_qindan); M(cmd_fuma);
    M(cmd_output_xml); M(cmd_download); M(cmd_help); M(horizontalLayout_9); M(horizontalLayout_6); M(groupBox);
    M(label_4); M(label_5); M(label_6); M(label_7); M(txt_gmf_name); M(txt_gmf_suihao); M(txt_gmf_dizi);
    M(txt_gmf_zhanghao); M(groupBox_3); M(label_11); M(label_12); M(label_13); M(txt_jine_hs); M(txt_jine_bhs);
    M(txt_suie); M(verticalLayout); M(groupBox_9); M(cmb_xiane); M(lbl_suilv); M(label_9); M(txt_suilv);
    M(label_8); M(groupBox_4); M(txt_beizu); M(tabWidget); M(tab_qindan); M(gridLayout); M(table_qindan);
    M(frm_pbar); M(pBar); M(tab_spbm); M(gridLayout_2); M(table_bianma); M(horizontalLayout_2);
    M(cmd_input_bianma); M(cmd_spbm_add); M(cmd_spbm_xg); M(cmd_spbm_del); M(cmd_spbm_refresh); M(txt_bm_cha);
    M(cmd_bm_cha); M(cmd_Empty_Bm); M(tab_khxx); M(gridLayout_3); M(horizontalLayout_3); M(txt_cha);
    M(cmd_khxx_cha); M(cmd_khxx_select); M(table_khxx); M(horizontalLayout_4); M(cmd_khxx_inputkhxx);
    M(cmd_khxx_add); M(cmd_khxx_xg); M(cmd_khxx_del); M(cmd_khxx_refresh); M(tab_set); M(gridLayout_4);
    M(verticalLayout_5); M(horizontalLayout_8); M(groupBox_5); M(label_14); M(label_15); M(label_16);
    M(label_17); M(txt_xsf_name); M(txt_xsf_suihao); M(txt_xsf_dizi); M(txt_xsf_zhanghao); M(label_18);
    M(txt_kpr); M(label_19); M(label_20); M(txt_skr); M(txt_fhr); M(verticalLayout_3); M(groupBox_2);
    M(label_10); M(txt_bianmabb); M(groupBox_8); M(chkBox_same); M(groupBox_6); M(radio_djlx_hs);
    M(radio_djlx_bhs); M(groupBox_7); M(radio_excel_bz); M(radio_excel_zdy); M(radio_excel_xs);
    M(radio_excel_hz); M(horizontalLayout_7); M(cmd_open_xml); M(txt_input_xml); M(cmd_save); M(statusbar);
#undef M
    // Added by hand because the window is the object passed to setupUi(), not a member of m_ui.
    m_members.insert("MainWindow", &m_window);
}

// Returns null for an unknown name.
QObject *TstMainform::object(const QString &name) const
{
    return m_members.value(name);
}

// Also returns null when the name belongs to a layout, because a layout is not a QWidget.
QWidget *TstMainform::widget(const QString &name) const
{
    return qobject_cast<QWidget *>(m_members.value(name));
}

// M stringizes each member's C++ name, so this check ties every member name to its runtime
// objectName. Code that calls findChild by name and code that uses m_ui members then reach the
// same object.
void TstMainform::members()
{
    for (auto it = m_members.cbegin(); it != m_members.cend(); ++it) {
        // A null member would mean setupUi() never assigned it. The key is printed to show which
        // one.
        QVERIFY2(it.value(), qPrintable(it.key()));
        QCOMPARE(it.value()->objectName(), it.key());
    }
}

// Nothing named is missing from the tables below, and nothing named is there that they lack.
void TstMainform::everyNamedObjectIsListed()
{
    // Names the tables expect: every widget row plus every layout row.
    QStringList listed;
    for (const FormObject &o : formObjects())
        listed << o.name;
    for (const FormLayout &l : formLayouts())
        listed << l.name;
    // Qt's own inner objects: the tab bar's scroll buttons and the main window's layout.
    const QStringList inner{"ScrollLeftButton", "ScrollRightButton", "_layout"};
    // The window is not its own child, so its name is added first to match the MainWindow row.
    QStringList found{m_window.objectName()};
    for (QObject *o : m_window.findChildren<QObject *>()) {
        const QString name = o->objectName();
        // Unnamed objects, "qt_"-prefixed internals and the three named inner objects are skipped.
        // Everything else named under the window must appear in a table.
        if (!name.isEmpty() && !name.startsWith("qt_") && !inner.contains(name))
            found << name;
    }
    listed.sort();
    found.sort();
    // Checked before the full comparison so that the failure message lists the unexpected names.
    // The full comparison alone would only show the two lists as unequal.
    const QSet<QString> extra = QSet<QString>(found.begin(), found.end()) - QSet<QString>(listed.begin(), listed.end());
    QVERIFY2(extra.isEmpty(), qPrintable(QStringList(extra.values()).join(", ")));
    // Sorted lists must match exactly. This also catches a table name missing from the form and a
    // name that occurs twice.
    QCOMPARE(found, listed);
    // Every listed name must also have been registered by initTestCase(), so no table row refers
    // to an object that m_ui does not expose.
    QCOMPARE(m_members.size(), listed.size());
}

// One data row per widget, named after the object, so a failure log shows which widget failed.
void TstMainform::objects_data()
{
    QTest::addColumn<FormObject>("expected");
    for (const FormObject &o : formObjects())
        QTest::newRow(qPrintable(o.name)) << o;
}

// Checks one widget against its FormObject row, in order: class, parent, text, sizes, size policy,
// geometry, font, then the extra properties.
void TstMainform::objects()
{
    QFETCH(FormObject, expected);
    QWidget *w = widget(expected.name);
    QVERIFY2(w, "no member of that name");
    QCOMPARE(QString(w->metaObject()->className()), expected.cls);
    QCOMPARE(formParent(w), expected.parent);

    // display text
    QString text;
    // -1 for every widget that is not a page of tabWidget. This test comes before the class tests,
    // so a page's text is its tab label, not anything from its own class.
    const int page = m_ui.tabWidget->indexOf(w);
    // The chain stops at the first match. A QGroupBox is tested before QAbstractButton, so a group
    // box always reports its title.
    if (auto mw = qobject_cast<QMainWindow *>(w))
        text = mw->windowTitle();
    else if (page >= 0)
        text = m_ui.tabWidget->tabText(page);
    else if (auto g = qobject_cast<QGroupBox *>(w))
        text = g->title();
    else if (auto b = qobject_cast<QAbstractButton *>(w))
        text = b->text();
    else if (auto l = qobject_cast<QLabel *>(w))
        text = l->text();
    else if (auto e = qobject_cast<QLineEdit *>(w))
        text = e->text();
    else if (auto t = qobject_cast<QTextEdit *>(w))
        text = t->toPlainText();
    else if (auto c = qobject_cast<QComboBox *>(w))
        text = c->currentText();
    else if (auto s = qobject_cast<QStatusBar *>(w))
        text = s->currentMessage();
    // Classes with no branch, such as QTableWidget, QFrame and QProgressBar, compare an empty
    // string. Their rows must therefore have empty text.
    QCOMPARE(text, expected.text);

    QCOMPARE(w->minimumSize(), expected.minSize);
    QCOMPARE(w->maximumSize(), expected.maxSize);
    // With no policy in the row, the widget must match a fresh widget of the same class. For
    // example, a QLineEdit row with DEFPOL passes only if the form left the class's own policy
    // unchanged.
    if (expected.policy.isEmpty()) {
        std::unique_ptr<QWidget> plain = freshWidget(expected.cls);
        QVERIFY(plain);
        QCOMPARE(describePolicy(w->sizePolicy()), describePolicy(plain->sizePolicy()));
    } else {
        QCOMPARE(describePolicy(w->sizePolicy()), expected.policy);
    }
    // LAID rows skip this check, because their position comes from a layout or the window and
    // changes with size.
    if (!expected.geometry.isNull())
        QCOMPARE(w->geometry(), expected.geometry);

    // font: own or inherited, and what it shows
    const bool own = expected.font.startsWith('=');
    // Qt sets WA_SetFont only when setFont() is called on the widget itself. A font inherited from
    // a parent leaves it clear, which separates "=family/size" rows from "family/size" rows.
    QCOMPARE(w->testAttribute(Qt::WA_SetFont), own);
    // For example, "=宋体/10" becomes "宋体/10" after dropping the '='. An APPFONT row becomes
    // "<family>/<size>" of the application font.
    QString shows = own ? expected.font.mid(1) : expected.font;
    if (shows.isEmpty())
        shows = QApplication::font().family() + "/" + QString::number(QApplication::font().pointSize());
    QCOMPARE(w->font().family() + "/" + QString::number(w->font().pointSize()), shows);
    if (own) // family and size only: no weight, style or other attribute of its own
        QCOMPARE(w->font().resolve() & ~uint(QFont::FamilyResolved | QFont::SizeResolved), 0u);

    // Only the properties named in the row are checked. Every other property is free to differ.
    for (auto it = expected.props.cbegin(); it != expected.props.cend(); ++it) {
        const QVariant actual = comparable(w, qPrintable(it.key()));
        QVERIFY2(actual.isValid(), qPrintable("no property " + it.key()));
        // Compares QVariants directly. The failure message prints the actual and expected values.
        QVERIFY2(actual == it.value(),
                 qPrintable(QString("%1: %2, expected %3").arg(it.key(), actual.toString(), it.value().toString())));
    }
}

// One data row per layout, named after the layout.
void TstMainform::layouts_data()
{
    QTest::addColumn<FormLayout>("expected");
    for (const FormLayout &l : formLayouts())
        QTest::newRow(qPrintable(l.name)) << l;
}

void TstMainform::layouts()
{
    QFETCH(FormLayout, expected);
    // object() is used rather than widget(), since layouts are not widgets. qobject_cast turns a
    // name that belongs to a widget into null.
    auto layout = qobject_cast<QLayout *>(object(expected.name));
    QVERIFY2(layout, "no layout member of that name");
    QCOMPARE(QString(layout->metaObject()->className()), expected.cls);
    // The QObject parent of a nested layout is the enclosing layout, so the host column names
    // either a widget or a layout.
    QCOMPARE(layout->parent()->objectName(), expected.host);
    // A layout hosted by a widget must also be that widget's installed layout, not just a child
    // object of it.
    if (auto host = qobject_cast<QWidget *>(layout->parent()))
        QCOMPARE(host->layout(), layout);
    QCOMPARE(layout->sizeConstraint() == QLayout::SetFixedSize, expected.fixedSize);

    QStringList items;
    // Grid items get a "row,col:" prefix so that gridLayout_4's spacers in cells 0,0 and 0,2 can
    // be told apart from the column in cell 0,1.
    if (auto grid = qobject_cast<QGridLayout *>(layout)) {
        for (int i = 0; i < grid->count(); ++i) {
            int row, col, rowSpan, colSpan;
            grid->getItemPosition(i, &row, &col, &rowSpan, &colSpan);
            // Every grid item spans a single cell. A span would otherwise go unnoticed, because
            // the text form has no place for it.
            QCOMPARE(rowSpan, 1);
            QCOMPARE(colSpan, 1);
            items << QString("%1,%2:").arg(row).arg(col) + describeItem(grid->itemAt(i), 0);
        }
        // Row and column stretches must all be 0. The resize behaviour checked in stretch() then
        // comes from spacers and size policies alone.
        for (int r = 0; r < grid->rowCount(); ++r)
            QCOMPARE(grid->rowStretch(r), 0);
        for (int c = 0; c < grid->columnCount(); ++c)
            QCOMPARE(grid->columnStretch(c), 0);
    } else {
        // Every layout that is not a grid is expected to be a box layout. Any other layout class
        // fails here.
        auto box = qobject_cast<QBoxLayout *>(layout);
        QVERIFY(box);
        for (int i = 0; i < box->count(); ++i)
            items << describeItem(box->itemAt(i), box->stretch(i));
    }
    // Order matters: the items must match the table one for one.
    QCOMPARE(items, expected.items);
}

void TstMainform::toolRowMargins()
{
    // Only the top margin is given; the others stay at a nested layout's default.
    QCOMPARE(m_ui.horizontalLayout->contentsMargins(), QMargins(0, 1, 0, 0));
    // The row holding the group boxes has all margins zero.
    QCOMPARE(m_ui.horizontalLayout_9->contentsMargins(), QMargins(0, 0, 0, 0));
}

// Checks the window shell around the form: its size, icon, central widget and status bar. It also
// checks that there is no menu bar, tool bar or dock widget.
void TstMainform::windowFrame()
{
    QVERIFY(vesmora_images_loaded()); // the form library registers its images when it loads
    // Still the size from setupUi() only because this slot runs before resize() and stretch(),
    // which resize the shared window.
    QCOMPARE(m_window.size(), QSize(1320, 878));
    // A non-null icon only shows that one was set. The 32x32 pixmap below shows that its image
    // data can be decoded.
    QVERIFY(!m_window.windowIcon().isNull());
    QVERIFY(!m_window.windowIcon().pixmap(32, 32).isNull()); // the ICO image decodes
    // The generated members must be the widgets the window itself uses, not extra children.
    QCOMPARE(m_window.centralWidget(), m_ui.centralwidget);
    QCOMPARE(m_window.statusBar(), m_ui.statusbar);
    QVERIFY(!m_window.findChild<QMenuBar *>());
    QVERIFY(!m_window.findChild<QToolBar *>());
    QVERIFY(!m_window.findChild<QDockWidget *>());
}

void TstMainform::tabs()
{
    // Pages in the order they must appear in the tab bar.
    const QList<QWidget *> pages{m_ui.tab_qindan, m_ui.tab_spbm, m_ui.tab_khxx, m_ui.tab_set};
    QCOMPARE(m_ui.tabWidget->count(), pages.size());
    for (int i = 0; i < pages.size(); ++i)
        QCOMPARE(m_ui.tabWidget->widget(i), pages.at(i));
    // setupUi() leaves the settings page, index 3, as the one shown first.
    QCOMPARE(m_ui.tabWidget->currentIndex(), 3);
    QCOMPARE(m_ui.tabWidget->currentWidget(), m_ui.tab_set);
    // isVisibleTo() checks the tab bar's own hidden state relative to the window. The window need
    // not be shown for this check.
    QVERIFY(m_ui.tabWidget->tabBar()->isVisibleTo(&m_window));
}

void TstMainform::lineEditsTakeAnyText()
{
    // Finds every QLineEdit under the window, including ones created inside Qt's compound widgets.
    // Those are skipped below by name.
    for (QLineEdit *e : m_window.findChildren<QLineEdit *>()) {
        if (e->objectName().startsWith("qt_") || e->objectName().isEmpty())
            continue;
        QVERIFY2(!e->validator(), qPrintable(e->objectName()));
        QVERIFY2(e->inputMask().isEmpty(), qPrintable(e->objectName()));
        QVERIFY2(e->placeholderText().isEmpty(), qPrintable(e->objectName()));
        // 32767 is QLineEdit's default maximum length, so no form field may shorten it. The
        // failure message does not name the edit.
        QCOMPARE(e->maxLength(), 32767);
        QVERIFY2(e->isEnabled() && !e->isReadOnly(), qPrintable(e->objectName()));
    }
    // txt_beizu is a QTextEdit, so the loop above does not reach it. It is checked here for the
    // same editable state.
    QVERIFY(!m_ui.txt_beizu->isReadOnly());
}

void TstMainform::progressFrameLiesOverTable()
{
    // A widget's children list follows creation order, and among sibling widgets a later one is
    // drawn above an earlier one. The frame coming after the table therefore means it covers it.
    const QObjectList stack = m_ui.tab_qindan->children();
    QVERIFY(stack.indexOf(m_ui.frm_pbar) > stack.indexOf(m_ui.table_qindan));
    QVERIFY(!m_ui.frm_pbar->isHidden());
    QVERIFY(!m_ui.pBar->isHidden());
    // The frame is not managed by the page's grid layout. It stays at its fixed rectangle over the
    // table instead of taking a cell.
    QCOMPARE(m_ui.tab_qindan->layout()->indexOf(m_ui.frm_pbar), -1);
}

// The two sets of radio buttons exclude within their own group only.
void TstMainform::radioButtonSets()
{
    // Builds a separate window, so the clicks below leave m_window with the checked states that
    // setupUi() produced.
    QMainWindow window;
    Ui_MainWindow ui;
    ui.setupUi(&window);
    // Holds the four Excel-list radio buttons, all of which the form leaves unchecked.
    const QList<QRadioButton *> layout{ui.radio_excel_bz, ui.radio_excel_zdy, ui.radio_excel_xs, ui.radio_excel_hz};
    auto checkedLayouts = [&] {
        QStringList names;
        for (QRadioButton *r : layout)
            if (r->isChecked())
                names << r->objectName();
        return names;
    };

    // click() does nothing on a disabled button, so the group and the button are confirmed to be
    // enabled first.
    QVERIFY(ui.groupBox_6->isEnabled() && ui.radio_djlx_bhs->isEnabled());
    ui.radio_djlx_bhs->click();
    QVERIFY(ui.radio_djlx_bhs->isChecked());
    QVERIFY(!ui.radio_djlx_hs->isChecked());
    // Switching the price-type pair must not check anything in the other group box.
    // Auto-exclusivity only applies among buttons with the same parent.
    QCOMPARE(checkedLayouts(), QStringList());

    // Starting from none checked, one click checks exactly that button.
    ui.radio_excel_xs->click();
    QCOMPARE(checkedLayouts(), QStringList{"radio_excel_xs"});
    ui.radio_excel_zdy->click();
    QCOMPARE(checkedLayouts(), QStringList{"radio_excel_zdy"});
    // An auto-exclusive radio button cannot be unchecked by clicking it again.
    ui.radio_excel_zdy->click(); // clicking the checked one keeps it checked
    QCOMPARE(checkedLayouts(), QStringList{"radio_excel_zdy"});
    // The earlier choice in the other group and the check box are untouched by the clicks in
    // groupBox_7.
    QVERIFY(ui.radio_djlx_bhs->isChecked());
    QVERIFY(ui.chkBox_same->isChecked());
}

// No tab order is set: Tab follows creation order through every field and button.
void TstMainform::focusChain()
{
    // Creation order through every page, including the pages not shown. Labels, group boxes and
    // tabWidget (which has NoFocus) do not appear because they lack Qt::TabFocus.
    const QStringList expected{
        "cmd_open_qindan", "cmd_fuma", "cmd_output_xml", "cmd_download", "cmd_help",
        "txt_gmf_name", "txt_gmf_suihao", "txt_gmf_dizi", "txt_gmf_zhanghao",
        "txt_jine_hs", "txt_jine_bhs", "txt_suie",
        "cmb_xiane", "txt_suilv", "txt_beizu",
        "table_qindan",
        "table_bianma", "cmd_input_bianma", "cmd_spbm_add", "cmd_spbm_xg", "cmd_spbm_del", "cmd_spbm_refresh",
        "txt_bm_cha", "cmd_bm_cha", "cmd_Empty_Bm",
        "txt_cha", "cmd_khxx_cha", "cmd_khxx_select", "table_khxx",
        "cmd_khxx_inputkhxx", "cmd_khxx_add", "cmd_khxx_xg", "cmd_khxx_del", "cmd_khxx_refresh",
        "txt_xsf_name", "txt_xsf_suihao", "txt_xsf_dizi", "txt_xsf_zhanghao", "txt_kpr", "txt_skr", "txt_fhr",
        "txt_bianmabb", "chkBox_same", "radio_djlx_hs", "radio_djlx_bhs",
        "radio_excel_bz", "radio_excel_zdy", "radio_excel_xs", "radio_excel_hz",
        "cmd_open_xml", "txt_input_xml", "cmd_save",
    };
    QStringList chain;
    // The focus chain is a ring through the window and its descendants. Walking from the window's
    // successor until the walk returns to the window visits every widget once.
    for (QWidget *w = m_window.nextInFocusChain(); w && w != &m_window; w = w->nextInFocusChain()) {
        // Widgets that are not members, such as Qt's internal widgets inside the tables, tab bar
        // and text edit, are dropped. So are widgets without Tab focus. Only the form's own fields
        // and buttons are compared.
        if ((w->focusPolicy() & Qt::TabFocus) && m_members.contains(w->objectName()))
            chain << w->objectName();
    }
    QCOMPARE(chain, expected);
}

// Lays the window out at the size and records every form widget's rectangle in window
// coordinates, showing each tab in turn so that its page is laid out too.
QHash<QString, QRect> TstMainform::placeAll(QSize size)
{
    // The window must be shown, or the layouts would not be activated and isVisible() below would
    // be false for every widget.
    m_window.show();
    // A size below the window's minimum is clamped, so the size actually used can differ from the
    // one asked for.
    m_window.resize(size);
    QHash<QString, QRect> rects;
    // Remembered so the shared window ends on the page it started from.
    const int current = m_ui.tabWidget->currentIndex();
    // Only the current page of a tab widget is visible. Each page is shown in turn so that its
    // widgets are laid out and recorded.
    for (int i = 0; i < m_ui.tabWidget->count(); ++i) {
        m_ui.tabWidget->setCurrentIndex(i);
        // Runs the pending layout requests after the page switch, so the geometries read below are
        // the laid-out ones.
        QApplication::processEvents();
        for (const FormObject &o : formObjects()) {
            QWidget *w = widget(o.name);
            // Hidden widgets are not recorded. A widget seen on several pages, such as tabWidget,
            // is stored again each time with the same rectangle. mapTo() gives window coordinates,
            // so rectangles from different parents can be compared.
            if (w != &m_window && w->isVisible())
                rects.insert(o.name, QRect(w->mapTo(&m_window, QPoint(0, 0)), w->size()));
        }
    }
    m_ui.tabWidget->setCurrentIndex(current);
    QApplication::processEvents();
    return rects;
}

// Each row gives the size asked for and the size the window must actually end up with.
void TstMainform::resize_data()
{
    QTest::addColumn<QSize>("asked");
    QTest::addColumn<QSize>("size");
    // 900x600 is below the window's minimum of 1320x878 from formObjects(), so the window stays at
    // 1320x878.
    QTest::newRow("below the minimum") << QSize(900, 600) << QSize(1320, 878);
    QTest::newRow("minimum") << QSize(1320, 878) << QSize(1320, 878);
    QTest::newRow("large") << QSize(2100, 1300) << QSize(2100, 1300);
}

// Fixed widgets keep their sizes, absolutely placed ones their rectangles, and every widget
// stays inside its parent: nothing is squeezed or pushed out at the minimum size.
void TstMainform::resize()
{
    QFETCH(QSize, asked);
    QFETCH(QSize, size);
    // Rectangles collected over all four pages at the asked size.
    const QHash<QString, QRect> rects = placeAll(asked);
    QCOMPARE(m_window.size(), size);
    // Every row except the window's must have been visible on at least one page. A widget hidden
    // on all pages would be missing here.
    QCOMPARE(rects.size(), formObjects().size() - 1);
    for (const FormObject &o : formObjects()) {
        QWidget *w = widget(o.name);
        if (w == &m_window)
            continue;
        // Equal minimum and maximum means a fixed size, which the layout must not change at any
        // window size.
        if (o.minSize == o.maxSize)
            QVERIFY2(w->size() == o.minSize, qPrintable(o.name));
        if (!o.geometry.isNull())
            QVERIFY2(w->geometry() == o.geometry, qPrintable(o.name));
        // Parent rectangles come from the same map. The parent "MainWindow" has no entry there, so
        // it falls back to m_window.rect(), which also starts at 0,0 in window coordinates.
        QVERIFY2(rects.value(formParent(w), m_window.rect()).contains(rects.value(o.name)), qPrintable(o.name));
    }
}

// From the minimum size to a larger one: the tab widget and the three tables take the extra
// width and height; the header groups and the tool row's left buttons stay put, the right
// buttons follow the right edge; the pages' rows keep their spacers' shares.
void TstMainform::stretch()
{
    // The same sizes as the resize_data() rows "minimum" and "large".
    const QSize small(1320, 878);
    const QSize large(2100, 1300);
    const QHash<QString, QRect> a = placeAll(small);
    const QHash<QString, QRect> b = placeAll(large);
    // The extra space is 2100 - 1320 = 780 pixels of width and 1300 - 878 = 422 pixels of height.
    const double dw = large.width() - small.width();
    const double dh = large.height() - small.height();

    // Expected movement of one widget between the two sizes, given as fractions of the extra
    // space.
    struct Move
    {
        const char *name;
        double x, y, w, h; // share of the extra width or height taken by each edge
    };
    // For example, cmd_input_bianma has shares 0.5 and 1. Its row has an expanding spacer on each
    // side and sits below the table, so it must move about 390 pixels right and 422 pixels down
    // while keeping its size. cmd_download follows the right edge in full because the spacer
    // before it takes all the extra width.
    const Move moves[] = {
        {"tabWidget", 0, 0, 1, 1},
        {"table_qindan", 0, 0, 1, 1},
        {"table_bianma", 0, 0, 1, 1},
        {"table_khxx", 0, 0, 1, 1},
        {"frm_pbar", 0, 0, 0, 0},
        {"cmd_open_qindan", 0, 0, 0, 0},
        {"cmd_fuma", 0, 0, 0, 0},
        {"cmd_output_xml", 0, 0, 0, 0},
        {"cmd_download", 1, 0, 0, 0},
        {"cmd_help", 1, 0, 0, 0},
        {"groupBox", 0, 0, 0, 0},
        {"groupBox_3", 0, 0, 0, 0},
        {"groupBox_9", 0, 0, 0, 0},
        {"groupBox_4", 0, 0, 0, 0},
        {"cmd_input_bianma", 0.5, 1, 0, 0},
        {"cmd_bm_cha", 0.5, 1, 0, 0},
        {"cmd_Empty_Bm", 1, 1, 0, 0},
        {"txt_cha", 0, 0, 0, 0},
        {"cmd_khxx_select", 0, 0, 0, 0},
        {"cmd_khxx_inputkhxx", 0.5, 1, 0, 0},
        {"cmd_khxx_refresh", 0.5, 1, 0, 0},
        {"groupBox_5", 0.5, 0, 0, 0},
        {"groupBox_7", 0.5, 0, 0, 0},
        {"cmd_open_xml", 0.5, 0, 0, 0},
        {"cmd_save", 0.5, 0, 0, 0},
    };
    // Allows one pixel either way, which absorbs rounding when a layout splits an odd amount of
    // space between two spacers.
    auto near = [](double actual, double expected) { return qAbs(actual - expected) <= 1.0; };
    for (const Move &m : moves) {
        const QRect r0 = a.value(m.name), r1 = b.value(m.name);
        // A null rectangle means the widget was never visible in one of the two layouts.
        QVERIFY2(!r0.isNull() && !r1.isNull(), m.name);
        auto text = [](const QRect &r) {
            return QString("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
        };
        const QString what = QString("%1: %2 -> %3").arg(m.name, text(r0), text(r1));
        // Each edge is checked on its own. The message shows both rectangles and the failing
        // component.
        QVERIFY2(near(r1.x() - r0.x(), m.x * dw), qPrintable(what + " x"));
        QVERIFY2(near(r1.y() - r0.y(), m.y * dh), qPrintable(what + " y"));
        QVERIFY2(near(r1.width() - r0.width(), m.w * dw), qPrintable(what + " width"));
        QVERIFY2(near(r1.height() - r0.height(), m.h * dh), qPrintable(what + " height"));
    }

    // The settings column stays centred on its page, and the save button under its rows.
    for (const auto &rects : {a, b}) {
        // The settings page rectangle from the same layout pass as the column it is compared
        // against.
        const QRect page = rects.value("tab_set");
        const QRect column = rects.value("groupBox_5") | rects.value("groupBox_7") | rects.value("cmd_open_xml")
                             | rects.value("txt_input_xml");
        // QRect's right() is left() + width() - 1 for both rectangles, so the two gaps are
        // measured the same way.
        const int left = column.left() - page.left();
        const int right = page.right() - column.right();
        QVERIFY2(qAbs(left - right) <= 1, qPrintable(QString("%1 / %2").arg(left).arg(right)));
        // The folder row runs from the button's top-left corner to the line edit's bottom-right
        // corner. The save button must be centred on it within one pixel.
        const QRect row(rects.value("cmd_open_xml").topLeft(), rects.value("txt_input_xml").bottomRight());
        QVERIFY(qAbs(rects.value("cmd_save").center().x() - row.center().x()) <= 1);
    }
}

// Creates the QApplication the widgets need and runs every private slot in declaration order.
// Because they share m_window, the order matters.
QTEST_MAIN(TstMainform)
#include "tst_mainform.moc"
