#pragma once
// Message boxes: the styled form and the plainer forms. Every box runs through one
// replaceable runner, so a test can answer boxes without a modal loop.

#include "core/brannic_export.h"

#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <Qt>
#include <functional>

class QAbstractButton;
class QWidget;

namespace pic {
inline const char *const information = ":/img/pic/information.png";
inline const char *const warning = ":/img/pic/warning.png";
inline const char *const critical = ":/img/pic/critical.png";
inline const char *const question = ":/img/pic/question.png";
} // namespace pic

// Runs a fully built box modally and returns the button that closed it (nullptr: none).
using BoxRunner = std::function<QAbstractButton *(QMessageBox &box)>;

// Installs a runner; an empty one restores the default (QMessageBox::exec).
BRANNIC_EXPORT void set_box_runner(BoxRunner runner);
BRANNIC_EXPORT QAbstractButton *run_box(QMessageBox &box);

// Styled box: MSGBOX_QSS at `width`, the picture at 50x50, title "提示", drawer flag, each
// button in the action role. Returns the position of the clicked button among `buttons`,
// or -1 when the box closed without one. The text is shown in `format` (a plain text that
// holds outside text is given Qt::PlainText, so that it is never taken for markup).
BRANNIC_EXPORT int show_msgbox(QWidget *parent, const QString &text, const QString &picture, int width,
                               const QStringList &buttons, int defaultButton = -1,
                               Qt::TextFormat format = Qt::AutoText);

// Styled box with the one button "确定": a notice that asks nothing.
BRANNIC_EXPORT void notice(QWidget *parent, const QString &text, const QString &picture, int width,
                           Qt::TextFormat format = Qt::AutoText);
// The same with one of Qt's standard icons (NoIcon: none) in place of the picture.
BRANNIC_EXPORT void notice(QWidget *parent, const QString &text, QMessageBox::Icon icon, int width);

// Error box of a failed handler: information icon, "提示", drawer flag, one "确定".
BRANNIC_EXPORT void show_error_box(QWidget *parent, const QString &message);

// Plain box without a parent: Qt's icon, the title, the text and one "确定" in the yes role.
BRANNIC_EXPORT void show_plain_box(QMessageBox::Icon icon, const QString &title, const QString &text);

// File-missing box of the catalogue imports: no parent, critical icon, title "文件不存在".
BRANNIC_EXPORT void show_file_missing_box(const QString &text);

// Write-error box of the invoice export: no parent, critical icon, the application title.
BRANNIC_EXPORT void show_write_error_box(const QString &text);

// Runs a handler's work; an AppError or any other exception it throws is shown in the error
// box (show_error_box) with the parent given. Returns false when the work failed. A database
// connection opened inside the work has rolled back and closed by the time the box shows.
BRANNIC_EXPORT bool guarded(QWidget *parent, const std::function<void()> &work);
// The same with a heading: the box shows the heading followed by the failure's text.
BRANNIC_EXPORT bool guarded(QWidget *parent, const QString &heading, const std::function<void()> &work);
// The same with the failure's text told by `tell` instead of the error box.
BRANNIC_EXPORT bool guarded(const std::function<void()> &work, const std::function<void(const QString &)> &tell);

// Plain box chosen by a type code "0".."4" (no icon, information, warning, critical, question).
BRANNIC_EXPORT void w_commonMsg(QWidget *parent, const QString &message, const QString &type_msg);
