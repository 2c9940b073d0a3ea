/*
 * Converts between stored column-width strings such as "250-150-180" and pixel widths, and gives a
 * main-window table its shared look. init_table_look reads the width string for `key` from the
 * config ini and parses it with widths_from_string, falling back to `defaults`. It then styles the
 * table, adds one corner label, sets the widths, the resize modes, the headers and 13 rows.
 * width_string builds the same dash-joined format back from a live table.
 */
#include "salelist/table_look.h"

#include "core/helpers.h"
#include "core/paths.h"
#include "core/styles.h"
#include "mainwindow/mainwin.h"

#include <QHeaderView>
#include <QLabel>
#include <QSettings>
#include <QTableWidget>

namespace tablelook {

namespace {

// A part that passes the loose numeric test but is no plain whole number (90.5, ２０) gives
// the default, as does a width beyond any screen.
int width_of_part(const QString &part, int fallback)
{
    if (!isNum(part))
        return fallback;
    // The loose isNum test runs first, so only texts it accepts ever reach toInt.
    bool ok = false;
    const int w = part.toInt(&ok);
    if (!ok || w < 0 || w > 100000)
        return fallback;
    // Any character other than an ASCII digit gives the fallback, even a sign or a space that
    // toInt would have accepted.
    for (QChar ch : part)
        if (ch < QLatin1Char('0') || ch > QLatin1Char('9'))
            return fallback;
    return w;
}

} // namespace

QVector<int> widths_from_string(const QString &stored, bool present, const QString &defaults, int columns)
{
    const QStringList defaultParts = defaults.split(QLatin1Char('-'));
    QString text = stored;
    // The dash count must match exactly: 12 columns need 11 dashes, so "250-150" stored for 12
    // columns makes every width come from `defaults`.
    if (!present || text.count(QLatin1Char('-')) != columns - 1)
        text = defaults;
    const QStringList parts = text.split(QLatin1Char('-'));
    QVector<int> widths;
    widths.reserve(columns);
    for (int i = 0; i < columns; ++i) {
        // A column past the end of `defaults` falls back to 100 pixels; a default part that is no
        // number gives 0.
        const int fallback = i < defaultParts.size() ? defaultParts.at(i).toInt() : 100;
        // A part missing from `parts` is passed as the empty text, which takes the fallback.
        widths << width_of_part(i < parts.size() ? parts.at(i) : QString(), fallback);
    }
    return widths;
}

QString width_string(const QTableWidget *table)
{
    QStringList parts;
    for (int i = 0; i < table->columnCount(); ++i)
        parts << QString::number(table->columnWidth(i));
    // Joins with "-" in column order, the same format that widths_from_string reads.
    return parts.join(QLatin1Char('-'));
}

} // namespace tablelook

void MainWin::init_table_look(QTableWidget *table, const QString &key, const QString &defaults,
                              const QStringList &labels, bool applyWidths, bool resetProgress,
                              const std::function<void()> &ownSettings)
{
    const int n = labels.size();
    QVector<int> widths;
    if (applyWidths) {
        auto ini = open_config_ini();
        const QVariant stored = ini->value(key);
        // isValid tells a missing key apart from a stored empty text; either one ends in the
        // defaults.
        widths = tablelook::widths_from_string(stored.toString(), stored.isValid(), defaults, n);
    }

    if (resetProgress)
        pBar->setValue(1);
    table->setVisible(true);
    table->horizontalHeader()->setHighlightSections(false);
    table->verticalHeader()->setHighlightSections(false);
    // This runs before the generic settings below, so any property that this method sets later
    // overrides what `ownSettings` set.
    if (ownSettings)
        ownSettings();
    table->setAlternatingRowColors(true);
    table->setCornerButtonEnabled(false);
    table->setColumnCount(n);
    table->verticalHeader()->setDefaultAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    table->verticalHeader()->setDefaultSectionSize(30);

    // One corner label per table: a set-up that runs again reuses it.
    QLabel *corner = table->findChild<QLabel *>(QStringLiteral("lab"), Qt::FindDirectChildrenOnly);
    if (!corner) {
        corner = new QLabel(QStringLiteral("序 号"), table);
        corner->setObjectName(QStringLiteral("lab"));
        corner->setStyleSheet(QStringLiteral("QLabel{background:rgb(240,247,254);color:rgb(48,84,150);font:Arial 14px;}"));
        corner->move(10, 16);
    }
    // `lab` always points to the corner label of the table set up last.
    lab = corner;

    table->setStyleSheet(qss::TABLE_QSS);
    table->horizontalHeader()->setStyleSheet(qss::HHEADER_QSS);
    table->verticalHeader()->setStyleSheet(qss::VHEADER_QSS);
    table->horizontalHeader()->setFixedHeight(38);
    table->verticalHeader()->setFixedWidth(45);
    if (applyWidths)
        for (int i = 0; i < n; ++i)
            table->setColumnWidth(i, widths.at(i));
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The global Stretch is set first; the per-section Interactive below then replaces it for each
    // of the n columns.
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    for (int i = 0; i < n; ++i)
        table->horizontalHeader()->setSectionResizeMode(i, QHeaderView::Interactive);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    table->setHorizontalHeaderLabels(labels);
    table->setRowCount(13);
}
