/*
 * Both filters only watch and never consume an event. txt_got_focus selects the whole text of a
 * watched line edit on focus-in, and on the rate field it also remembers the trimmed rate then. On
 * focus-out or Return/Enter there it asks taxrate::field_step whether to do nothing, put the
 * remembered rate back, or remember the new rate and emit rateChanged. eventMonitor turns
 * Return/Enter and F5 into signals.
 */
#include "mainwindow/gui/filters.h"

#include "core/taxrate.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

namespace {

bool is_enter(QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    // The cast is reached only for KeyPress events, which are QKeyEvents.
    const int key = static_cast<QKeyEvent *>(event)->key();
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

// Selects the whole text once the field has handled the focus (and the click that gave it).
void select_all_later(QLineEdit *field)
{
    // A zero timer runs after the current event is handled, so the focusing click cannot undo the
    // selection; with the field as context the call is dropped if the field is destroyed first.
    QTimer::singleShot(0, field, &QLineEdit::selectAll);
}

} // namespace

txt_got_focus::txt_got_focus(QLineEdit *rateField, QObject *parent)
    : QObject(parent)
    , m_rateField(rateField)
{
}

bool txt_got_focus::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::FocusIn || type == QEvent::FocusOut || type == QEvent::KeyPress) {
        // m_rateField is a QPointer: once the rate field is gone this test fails, and focus-in
        // only selects text.
        if (m_rateField && watched == m_rateField) {
            QLineEdit *field = m_rateField;
            const QString t = field->text().trimmed();
            if (type == QEvent::FocusIn) {
                select_all_later(field);
                str_suilv = t;
            } else if (type == QEvent::FocusOut || is_enter(event)) {
                switch (taxrate::field_step(t, str_suilv, type == QEvent::FocusOut)) {
                case taxrate::Step::Nothing:
                    break;
                case taxrate::Step::Restore:
                    field->setText(str_suilv);
                    break;
                case taxrate::Step::Reprice:
                    // Remembered first: a box shown while re-pricing takes the focus away, and
                    // that focus-out must find nothing left to do.
                    str_suilv = t;
                    emit rateChanged();
                    break;
                }
            }
        } else if (type == QEvent::FocusIn) {
            if (auto *field = qobject_cast<QLineEdit *>(watched))
                select_all_later(field);
        }
    }
    QObject::eventFilter(watched, event);
    return false;
}

bool eventMonitor::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter)
            emit EnterKeyPressed();
        else if (key == Qt::Key_F5)
            emit reloadRequested();
    }
    QObject::eventFilter(watched, event);
    return false;
}
