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

inline const QString BUTTON_QSS = QStringLiteral(
    "QPushButton{border: 1px solid green;border-radius:5px;}QPushButton:hover{color:white;background:#6DDF6D;}");

} // namespace qss
