#include "core/gui/msgbox.h"

#include "core/errors.h"
#include "core/state.h"
#include "core/gui/styles.h"

#include <QLabel>
#include <QMessageBox>
#include <QTextDocument>

#include <algorithm>
#include <cmath>
#include <QPixmap>
#include <QPushButton>

namespace {

BoxRunner &runner()
{
    static BoxRunner r;
    return r;
}

// The box's width is a minimum: a text wider than the label's style-sheet width widens the label
// up to MAX_TEXT_WIDTH (and wraps beyond it), so no box cuts its own text.
constexpr int MAX_TEXT_WIDTH = 640;

void fit_text(QMessageBox &box)
{
    auto *label = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
    if (!label)
        return;
    box.ensurePolished();
    label->ensurePolished();
    QTextDocument doc;
    doc.setDefaultFont(label->font());
    doc.setDocumentMargin(0);
    if (Qt::mightBeRichText(label->text()))
        doc.setHtml(label->text());
    else
        doc.setPlainText(label->text());
    const int needed = int(std::ceil(doc.idealWidth())) + 2 * label->margin() + 4;
    if (needed > label->minimumWidth())
        label->setMinimumWidth(std::min(needed, MAX_TEXT_WIDTH));
}

void add_ok_button(QMessageBox &box, QMessageBox::ButtonRole role)
{
    box.addButton(QStringLiteral("确定"), role);
}

} // namespace

void set_box_runner(BoxRunner r)
{
    runner() = std::move(r);
}

QAbstractButton *run_box(QMessageBox &box)
{
    if (runner())
        return runner()(box);
    box.exec();
    return box.clickedButton();
}

int show_msgbox(QWidget *parent, const QString &text, const QString &picture, int width,
                const QStringList &buttons, int defaultButton)
{
    QMessageBox box(parent);
    box.setStyleSheet(qss::MSGBOX_QSS(width));
    box.setIconPixmap(QPixmap(picture).scaled(50, 50));
    box.setWindowTitle(QStringLiteral("提示"));
    box.setWindowFlags(Qt::Drawer);
    QList<QPushButton *> added;
    for (const QString &label : buttons)
        added << box.addButton(label, QMessageBox::ActionRole);
    if (defaultButton >= 0 && defaultButton < added.size())
        box.setDefaultButton(added.at(defaultButton));
    box.setText(text);
    fit_text(box);
    QAbstractButton *clicked = run_box(box);
    return added.indexOf(qobject_cast<QPushButton *>(clicked));
}

void show_error_box(QWidget *parent, const QString &message)
{
    QMessageBox box(parent);
    box.setIcon(QMessageBox::Information);
    box.setWindowTitle(QStringLiteral("提示"));
    box.setWindowFlags(Qt::Drawer);
    add_ok_button(box, QMessageBox::ActionRole);
    box.setText(message);
    fit_text(box);
    run_box(box);
}

void show_plain_box(QMessageBox::Icon icon, const QString &title, const QString &text)
{
    QMessageBox box(icon, title, text);
    add_ok_button(box, QMessageBox::YesRole);
    fit_text(box);
    run_box(box);
}

void show_file_missing_box(const QString &text)
{
    show_plain_box(QMessageBox::Critical, QStringLiteral("文件不存在"), text);
}

void show_write_error_box(const QString &text)
{
    show_plain_box(QMessageBox::Critical, mod::myname, text);
}

void w_commonMsg(QWidget *parent, const QString &message, const QString &type_msg)
{
    QMessageBox box(parent);
    static const QMap<QString, QMessageBox::Icon> icons{
        {QStringLiteral("0"), QMessageBox::NoIcon},   {QStringLiteral("1"), QMessageBox::Information},
        {QStringLiteral("2"), QMessageBox::Warning},  {QStringLiteral("3"), QMessageBox::Critical},
        {QStringLiteral("4"), QMessageBox::Question},
    };
    box.setIcon(icons.value(type_msg, QMessageBox::NoIcon));
    box.setWindowTitle(mod::myname);
    box.setWindowFlags(Qt::Drawer);
    add_ok_button(box, QMessageBox::ActionRole);
    box.setText(message);
    fit_text(box);
    run_box(box);
}

bool guarded(QWidget *parent, const std::function<void()> &work)
{
    QString failure;
    try {
        work();
        return true;
    } catch (const AppError &e) {
        failure = e.message();
    } catch (const std::exception &e) {
        failure = QString::fromUtf8(e.what());
    }
    show_error_box(parent, failure);
    return false;
}
