#pragma once
// The main window's two event filters. Neither consumes an event: each does its own handling,
// then lets the watched widget have the event as usual.

#include "core/brannic_export.h"

#include <QObject>
#include <QString>

// What the tax-rate field does when it is left (leaving) or confirmed with Return or Enter,
// given its trimmed text and the remembered rate: nothing, put the remembered rate back (only
// when it is left empty), or remember the text and re-price the list.
enum class RateStep { Nothing, Restore, Reprice };
BRANNIC_EXPORT RateStep rate_step(const QString &trimmed, const QString &remembered, bool leaving);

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
