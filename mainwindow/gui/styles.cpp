// The fixed look of the main window's fields, groups, limit combo, buttons and progress bar.
#include "mainwindow/gui/mainwin.h"

#include "core/gui/styles.h"

#include <QListView>

// The window's own sheet styles only QLineEdit, so the note field, group boxes, limit combo,
// buttons and progress bar each get a sheet of their own.
void MainWin::qss_set()
{
    // margin-top leaves room above the border, and the title, placed in that margin, sits centred
    // on the top edge.
    const QString groupQss = QStringLiteral(
        "QGroupBox {border: 1px solid rgb(53, 153, 252); border-radius:5px;margin-top:2ex;}"
        "QGroupBox::title {subcontrol-origin:margin;subcontrol-position:top center;padding:0 3px;left: 0px;}");
    const QString comboQss = QStringLiteral(
        "QComboBox {border: 1px solid rgb(53, 153, 252);font-size:13px;padding-left:10px;}"
        "QComboBox::drop-down {width:22px;height:22px;subcontrol-position: right center;subcontrol-origin: padding;}"
        "QComboBox QAbstractItemView::item {min-height: 30px; }"
        "QComboBox QAbstractItemView {color:black;selection-color:rgb(95, 166, 186);"
        "selection-background-color: rgba(193, 242, 232, 143); }");
    const QString compactGreenQss = QStringLiteral(
        "QPushButton{border:1px solid green;border-radius:5px;}QPushButton:hover{color:white;background:#6DDF6D;}");
    const QString redQss = QStringLiteral(
        "QPushButton{border: 1px solid green;border-radius:5px;}QPushButton:hover{color:white;background:red;}");
    // The chunk is drawn in 10-pixel blocks, and the percentage text is centred in the bar.
    const QString pbarQss = QStringLiteral(
        "QProgressBar {border: 1px solid grey;border-radius: 5px;background-color: #FFFFFF;}"
        "QProgressBar::chunk {background-color:#05B8CC;width: 10px;}QProgressBar {text-align: center;}");

    txt_beizu->setStyleSheet(QStringLiteral("QTextEdit {border: 1px solid rgb(53, 153, 252);}"));
    // Set on the window, this rule reaches every QLineEdit inside it; any later setStyleSheet call
    // on the window would replace it.
    setStyleSheet(QStringLiteral("QLineEdit {border: 1px solid rgb(53, 153, 252);}"));
    for (QGroupBox *group : {groupBox, groupBox_2, groupBox_3, groupBox_4, groupBox_5, groupBox_6, groupBox_7,
                             groupBox_8, groupBox_9})
        group->setStyleSheet(groupQss);
    cmb_xiane->setStyleSheet(comboQss);
    // The popup gets a plain QListView so that the item rules of comboQss, such as the 30-pixel
    // row height, take effect in its list.
    cmb_xiane->setView(new QListView(cmb_xiane));
    // This button gets the compact green-bordered sheet instead of the shared BUTTON_QSS.
    cmd_fuma->setStyleSheet(compactGreenQss);
    // The export button's caption is also set here, overriding whatever text the form gave it.
    for (QPushButton *button : {cmd_open_qindan, cmd_download, cmd_help, cmd_output_xml}) {
        button->setStyleSheet(qss::BUTTON_QSS);
        if (button == cmd_output_xml)
            button->setText(QStringLiteral("导出XML文件"));
    }
    for (QPushButton *button : {cmd_open_xml, cmd_save, cmd_input_bianma, cmd_spbm_add, cmd_spbm_xg, cmd_spbm_del,
                                cmd_spbm_refresh, cmd_bm_cha, cmd_khxx_select, cmd_khxx_xg, cmd_khxx_add,
                                cmd_khxx_cha, cmd_khxx_del, cmd_khxx_inputkhxx, cmd_khxx_refresh})
        button->setStyleSheet(qss::BUTTON_QSS);
    // The clear button alone turns red on hover, where the others use the shared look or green.
    cmd_Empty_Bm->setStyleSheet(redQss);
    pBar->setStyleSheet(pbarQss);
}
