#pragma once
// The main window's two event filters. Neither consumes an event: each does its own handling,
// then lets the watched widget have the event as usual. Both are given what they serve and
// report through signals; neither reaches the window.

#include "core/brannic_export.h"

#include <QObject>
#include <QPointer>
#include <QString>

class QLineEdit;

// On the buyer-name, tax-rate and seller-name fields: entering selects the whole text; the
// tax-rate field emits rateChanged when it is left, or confirmed with Return or Enter, with a
// changed rate, and gets its old rate back when it is left empty.
class BRANNIC_EXPORT txt_got_focus : public QObject
{
    Q_OBJECT
public:
    txt_got_focus(QLineEdit *rateField, QObject *parent);
    bool eventFilter(QObject *watched, QEvent *event) override;

    QString str_suilv; // rate remembered at the last focus-in or applied change, trimmed

signals:
    void rateChanged();

private:
    QPointer<QLineEdit> m_rateField;
};

// On the list table: Return or Enter emits EnterKeyPressed (the next cell), F5 emits
// reloadRequested (the list is loaded again).
class BRANNIC_EXPORT eventMonitor : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    void EnterKeyPressed();
    void reloadRequested();
};
