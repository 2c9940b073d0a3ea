#include "core/gui/msgbox.h"

#include "core/errors.h"
#include "core/state.h"
#include "core/gui/styles.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QMessageBox>
#include <QScreen>
#include <QScrollBar>
#include <QTextBrowser>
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

// A text taller than this share of the screen is shown in a scrolling view.
constexpr double MAX_TEXT_HEIGHT_SHARE = 0.6;

bool is_rich(const QLabel &label)
{
    const Qt::TextFormat format = label.textFormat();
    return format == Qt::RichText || (format == Qt::AutoText && Qt::mightBeRichText(label.text()));
}

// A text that would make the box taller than the screen (the split of a long list into
// thousands of invoices) takes the label's place in a read-only view of a fixed height that
// scrolls, so that the buttons stay on the screen. The label keeps the text: the box's text()
// is unchanged.
void scroll_long_text(QMessageBox &box, QLabel *label, QTextDocument &doc)
{
    const QScreen *screen = box.parentWidget() ? box.parentWidget()->screen() : QGuiApplication::primaryScreen();
    if (!screen || !box.layout())
        return;
    const int width = label->minimumWidth() > 0 ? label->minimumWidth() : MAX_TEXT_WIDTH;
    doc.setTextWidth(width);
    const int limit = int(screen->availableGeometry().height() * MAX_TEXT_HEIGHT_SHARE);
    if (doc.size().height() <= limit)
        return;
    auto *view = new QTextBrowser(&box);
    view->setObjectName(QStringLiteral("msgbox_scrolled_text"));
    view->setOpenLinks(false);
    view->setFrameShape(QFrame::NoFrame);
    view->setStyleSheet(QStringLiteral("QTextBrowser{background-color: transparent;}"));
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setFont(label->font());
    view->document()->setDocumentMargin(0);
    if (is_rich(*label))
        view->setHtml(label->text());
    else
        view->setPlainText(label->text());
    view->setFixedSize(width + view->verticalScrollBar()->sizeHint().width(), limit);
    delete box.layout()->replaceWidget(label, view);
    label->hide();
}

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
    if (is_rich(*label))
        doc.setHtml(label->text());
    else
        doc.setPlainText(label->text());
    const int needed = int(std::ceil(doc.idealWidth())) + 2 * label->margin() + 4;
    if (needed > label->minimumWidth())
        label->setMinimumWidth(std::min(needed, MAX_TEXT_WIDTH));
    scroll_long_text(box, label, doc);
}

void add_ok_button(QMessageBox &box, QMessageBox::ButtonRole role)
{
    box.addButton(QStringLiteral("确定"), role);
}

// The styled box around its icon: MSGBOX_QSS at `width`, title "提示", drawer flag, each button
// in the action role; runs it and returns the position of the clicked button, or -1.
int run_styled(QMessageBox &box, const QString &text, int width, const QStringList &buttons, int defaultButton,
               Qt::TextFormat format)
{
    box.setStyleSheet(qss::MSGBOX_QSS(width));
    box.setWindowTitle(QStringLiteral("提示"));
    box.setWindowFlags(Qt::Drawer);
    QList<QPushButton *> added;
    for (const QString &label : buttons)
        added << box.addButton(label, QMessageBox::ActionRole);
    if (defaultButton >= 0 && defaultButton < added.size())
        box.setDefaultButton(added.at(defaultButton));
    box.setTextFormat(format);
    box.setText(text);
    fit_text(box);
    QAbstractButton *clicked = run_box(box);
    return added.indexOf(qobject_cast<QPushButton *>(clicked));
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
                const QStringList &buttons, int defaultButton, Qt::TextFormat format)
{
    QMessageBox box(parent);
    box.setIconPixmap(QPixmap(picture).scaled(50, 50));
    return run_styled(box, text, width, buttons, defaultButton, format);
}

void notice(QWidget *parent, const QString &text, QMessageBox::Icon icon, int width)
{
    QMessageBox box(parent);
    box.setIcon(icon);
    run_styled(box, text, width, {QStringLiteral("确定")}, -1, Qt::AutoText);
}

void notice(QWidget *parent, const QString &text, const QString &picture, int width, Qt::TextFormat format)
{
    show_msgbox(parent, text, picture, width, {QStringLiteral("确定")}, -1, format);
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
    return guarded(parent, QString(), work);
}

bool guarded(QWidget *parent, const QString &heading, const std::function<void()> &work)
{
    return guarded(work, [parent, heading](const QString &failure) { show_error_box(parent, heading + failure); });
}

bool guarded(const std::function<void()> &work, const std::function<void(const QString &)> &tell)
{
    QString failure;
    try {
        work();
        return true;
    } catch (const std::exception &e) {
        failure = error_text(e);
    }
    tell(failure);
    return false;
}
