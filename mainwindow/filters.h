#pragma once
// The main window's two event filters. Neither consumes an event: each does its own handling,
// then lets the watched widget have the event as usual.

#include "core/brannic_export.h"

#include <QObject>
#include <QString>

// On the buyer-name, tax-rate and seller-name fields: entering selects the whole text; the
// tax-rate field re-prices the list when it is left, or confirmed with Return or Enter, with a
// changed rate, and gets its old rate back when it is left empty.
class BRANNIC_EXPORT txt_got_focus : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override;

    QString str_suilv; // rate remembered at the last focus-in or applied change, trimmed
};

// On the list table: Return or Enter emits EnterKeyPressed (the next cell), F5 reloads the list.
class BRANNIC_EXPORT eventMonitor : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    void EnterKeyPressed();
};
