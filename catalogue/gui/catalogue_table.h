#pragma once
// What the product-code table and the buyer table share: a read-only table of catalogue entries
// with the entry's name in column 0, set up with the shared look and 13 empty rows, read back by
// row, searched by name, and a delete button that the loads enable while there are entries.

#include "core/brannic_export.h"
#include "core/gui/slices.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVector>

#include <functional>
#include <optional>

class QAbstractButton;
class QLabel;
class QTableWidget;

class BRANNIC_EXPORT CatalogueTable : public QObject
{
    Q_OBJECT
public:
    // The rows a table shows when it holds no entry.
    static constexpr int EMPTY_ROWS = 13;

    // Shared look, read-only whole-row single selection, the table's columns and 13 empty rows
    // (the rows shown before removed in slices); the widths are applied when given (a refresh
    // passes none and keeps the widths the user has). Returns the corner label.
    QLabel *setup(const QVector<int> &widths);

    // The texts of every column of a row, untrimmed, in column order; the empty text where a
    // cell has no item, and for every column when the row does not exist (-1: no current row).
    QStringList row_texts(int row) const;
    // The name in column 0 of a row exactly as the cell holds it; none when the cell has no item
    // (no such row, or one of the empty rows of an empty table).
    std::optional<QString> name_at(int row) const;

    // Selects the topmost row whose column-0 text equals the name exactly and scrolls it to the
    // top of the view as far as the table allows; returns the row, or -1 (nothing changes).
    int select_name(const QString &name);

    // Shows the entries whose name contains the word (LIKE: % and _ as wildcards, ASCII letters
    // in either case) and selects the first; the delete button is left as it is. Throws AppError
    // when the catalogue cannot be read; the table then stays as it was.
    virtual void search(const QString &word) = 0;

protected:
    CatalogueTable(QTableWidget *table, QAbstractButton *deleteButton, QStringList headers, QObject *parent);

    // Shows `count` entries found by a search: the table gets that many rows, `fill` puts the
    // entries in (in slices of the slicer it is given), and the first row is selected when there
    // is one. The delete button is left as it is.
    void show_found(int count, const std::function<void(slices::Slicer &)> &fill);

    QPointer<QTableWidget> m_table;
    QPointer<QAbstractButton> m_deleteButton;

private:
    const QStringList m_headers;
};
