#include "mainwindow/filters.h"

#include "core/state.h"
#include "mainwindow/mainwin.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

namespace {

bool is_enter(QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const int key = static_cast<QKeyEvent *>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// Selects the whole text once the field has handled the focus (and the click that gave it).
void select_all_later(QLineEdit *field)
{
    QTimer::singleShot(0, field, &QLineEdit::selectAll);
}

} // namespace

RateStep rate_step(const QString &trimmed, const QString &remembered, bool leaving)
{
    if (trimmed == remembered)
        return RateStep::Nothing;
    // Return on an emptied field has no restore: the empty text becomes the remembered rate.
    if (trimmed.isEmpty() && leaving)
        return RateStep::Restore;
    return RateStep::Reprice;
}

bool txt_got_focus::eventFilter(QObject *watched, QEvent *event)
{
    MainWin *win = mod::window;
    const QEvent::Type type = event->type();
    if (win && (type == QEvent::FocusIn || type == QEvent::FocusOut || type == QEvent::KeyPress)) {
        if (watched == win->txt_gmf_name || watched == win->txt_xsf_name) {
            if (type == QEvent::FocusIn)
                select_all_later(static_cast<QLineEdit *>(watched));
        } else if (watched == win->txt_suilv) {
            QLineEdit *field = win->txt_suilv;
            const QString t = field->text().trimmed();
            if (type == QEvent::FocusIn) {
                select_all_later(field);
                str_suilv = t;
            } else if (type == QEvent::FocusOut || is_enter(event)) {
                switch (rate_step(t, str_suilv, type == QEvent::FocusOut)) {
                case RateStep::Nothing:
                    break;
                case RateStep::Restore:
                    field->setText(str_suilv);
                    break;
                case RateStep::Reprice:
                    // Remembered first: a box shown while re-pricing takes the focus away, and
                    // that focus-out must find nothing left to do.
                    str_suilv = t;
                    win->refresh_suilv();
                    break;
                }
            }
        }
    }
    QObject::eventFilter(watched, event);
    return false;
}

bool eventMonitor::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            emit EnterKeyPressed();
        } else if (key == Qt::Key_F5) {
            if (MainWin *win = mod::window)
                win->refreshtable();
        }
    }
    QObject::eventFilter(watched, event);
    return false;
}
