#pragma once
// Style sheets that the windows and tables share.

#include <QString>

namespace qss {

// Message-box style sheet; its only variable is the label's minimum width.
inline QString MSGBOX_QSS(int width)
{
    return QStringLiteral("QLabel#qt_msgbox_label{background-color: transparent;min-width: %1px;padding-left: 0px;}"
                          "QPushButton{min-width:85px;min-height:25px; border: 1px solid green;border-radius:5px;}"
                          "QPushButton:hover{color:white;background:#6DDF6D;}"
                          "QMessageBox{color: #298DFF;background-color: #F2F2F2; border:1px solid #CCFFF6;border-radius:3px;}")
        .arg(width);
}

inline const QString TABLE_QSS = QStringLiteral(
    "QTableView {color: rgb(48,84,150);gridline-color: rgb(196,226,255);background-color: white;"
    "alternate-background-color: rgb(240,247,254);selection-color: white;selection-background-color: rgb(87,158,238);"
    "border: 2px groove gray;border-radius: 0px;padding: 2px 4px;}"
    "QTableView QTableCornerButton::section {color: black;background-color: rgb(240,247,254);border: 1px solid #f6f7fa;"
    "border-bottom-color: rgb(196,226,255);border-right-color: rgb(196,226,255);}");

inline const QString HHEADER_QSS = QStringLiteral(
    "QHeaderView::section {font-size:14px;color: rgb(48,84,150);background: rgb(240,247,254);"
    "border: 1px solid rgb(245, 245, 245);border-right-color: rgb(196,226,255);border-bottom-color: rgb(196,226,255);}");

inline const QString VHEADER_QSS = QStringLiteral(
    "QHeaderView::section {color: rgb(48,84,150);background: rgb(245, 245, 245);border: 1px solid rgb(245, 245, 245);"
    "border-bottom-color: rgb(196,226,255);border-right-color: rgb(196,226,255);}");

// Scroll bars of the tables: a light groove and a darker handle. The platform style draws the
// handle lighter than its groove, so that on a wide table the small piece of groove left over
// looked like a handle at the opposite end.
inline const QString SCROLLBAR_QSS = QStringLiteral(
    "QScrollBar:horizontal{height:16px;background:rgb(240,247,254);border:1px solid rgb(196,226,255);margin:0 16px;}"
    "QScrollBar:vertical{width:16px;background:rgb(240,247,254);border:1px solid rgb(196,226,255);margin:16px 0;}"
    "QScrollBar::handle{background:rgb(135,175,225);border-radius:3px;}"
    "QScrollBar::handle:hover{background:rgb(87,158,238);}"
    "QScrollBar::handle:horizontal{min-width:30px;margin:2px 0;}"
    "QScrollBar::handle:vertical{min-height:30px;margin:0 2px;}"
    "QScrollBar::add-line,QScrollBar::sub-line{background:rgb(225,236,250);border:1px solid rgb(196,226,255);"
    "subcontrol-origin:margin;}"
    "QScrollBar::add-line:horizontal{width:16px;subcontrol-position:right;}"
    "QScrollBar::sub-line:horizontal{width:16px;subcontrol-position:left;}"
    "QScrollBar::add-line:vertical{height:16px;subcontrol-position:bottom;}"
    "QScrollBar::sub-line:vertical{height:16px;subcontrol-position:top;}"
    "QScrollBar::left-arrow,QScrollBar::right-arrow,QScrollBar::up-arrow,QScrollBar::down-arrow{width:6px;height:6px;"
    "background:rgb(48,84,150);border-radius:3px;}"
    "QScrollBar::add-page,QScrollBar::sub-page{background:none;}");

inline const QString BUTTON_QSS = QStringLiteral(
    "QPushButton{border: 1px solid green;border-radius:5px;}QPushButton:hover{color:white;background:#6DDF6D;}");

} // namespace qss
