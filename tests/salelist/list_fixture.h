#pragma once
// A main window with its list table, the key-filter stand-in and helpers that the list-table
// tests share.

#include "core/listrow.h"
#include "core/state.h"
#include "mainwindow/gui/mainwin.h"
#include "support/module_state.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QEvent>
#include <QMenu>
#include <QStringList>
#include <QTableWidget>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

// Stands in for the list table's key filter: counts the probe events that reach it, so a test
// can tell whether it is installed.
class FilterSpy : public QObject
{
public:
    static constexpr QEvent::Type PROBE = QEvent::Type(QEvent::User + 17);
    int probes = 0;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == PROBE)
            ++probes;
        return QObject::eventFilter(watched, event);
    }
};

struct ListFixture
{
    std::unique_ptr<MainWin> w;
    std::unique_ptr<FilterSpy> spy;

    ListFixture()
    {
        reset_module_state();
        w = std::make_unique<MainWin>();
        mod::window = w.get();
        spy = std::make_unique<FilterSpy>();
        w->monitorObj = spy.get();
        w->table_qindan->installEventFilter(spy.get());
    }
    ~ListFixture()
    {
        w.reset();
        mod::window = nullptr;
    }

    QTableWidget *table() const { return w->table_qindan; }

    // Whether the key filter is on the table right now.
    bool filterInstalled() const
    {
        const int before = spy->probes;
        QEvent probe(FilterSpy::PROBE);
        QCoreApplication::sendEvent(w->table_qindan, &probe);
        return spy->probes > before;
    }

    // The texts of one row from `first` to `last`, joined by "|".
    QString rowText(int row, int first = 0, int last = 11) const
    {
        QStringList out;
        for (int c = first; c <= last; ++c) {
            const QTableWidgetItem *item = w->table_qindan->item(row, c);
            out << (item ? item->text() : QStringLiteral("<none>"));
        }
        return out.join(QLatin1Char('|'));
    }

    QString totals() const
    {
        return QStringList{w->txt_jine_hs->text(), w->txt_jine_bhs->text(), w->txt_suie->text()}.join(
            QLatin1Char('|'));
    }

    void setTaxIncluded(bool included)
    {
        (included ? w->radio_djlx_hs : w->radio_djlx_bhs)->setChecked(true);
    }
};

// Opens the context menu with a real context-menu event on the table's cell area and hands the
// open menu to `act`.
inline void with_menu(ListFixture &f, const std::function<void(QMenu *)> &act)
{
    bool seen = false;
    QTimer::singleShot(0, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        QVERIFY(menu);
        seen = true;
        act(menu);
    });
    QWidget *viewport = f.table()->viewport();
    const QPoint pos(20, 20);
    QContextMenuEvent event(QContextMenuEvent::Mouse, pos, viewport->mapToGlobal(pos));
    QCoreApplication::sendEvent(viewport, &event);
    QVERIFY(seen);
}

// Chooses the entry of an open menu by its text, as Return on the highlighted entry does.
inline void choose_entry(QMenu *menu, const QString &text)
{
    for (QAction *a : menu->actions())
        if (a->text() == text)
            menu->setActiveAction(a);
    QTest::keyClick(menu, Qt::Key_Return);
}

inline ListRow list_row(const QString &name, const QVariant &quantity, const QVariant &price,
                        const QVariant &rate = QStringLiteral("0.13"), const QString &spqm = QStringLiteral("-"))
{
    return ListRow{spqm, name, QStringLiteral("1060105010000000000"), QStringLiteral("A4"), QStringLiteral("支"),
                   quantity, price, 0, 0, rate, 0, 0, 0};
}

// The three rows that most tests start from: 3 x 10, 1 x 100 @0.03 and 7 x 9.99.
inline ListRows three_rows()
{
    return {list_row(QStringLiteral("钢笔"), QStringLiteral("3"), QStringLiteral("10")),
            list_row(QStringLiteral("墨水"), QStringLiteral("1"), QStringLiteral("100"), QStringLiteral("0.03"),
                     QStringLiteral("晨光墨水 蓝")),
            list_row(QStringLiteral("笔记本"), QStringLiteral("7"), QStringLiteral("9.99"))};
}
