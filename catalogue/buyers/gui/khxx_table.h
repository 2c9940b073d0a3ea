#pragma once
// The buyer table table_khxx: set-up, the full load of KHXX, the search, and what the buyer
// handlers read from it and select in it.

#include "core/brannic_export.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVector>

class QAbstractButton;
class QLabel;
class QTableWidget;

class BRANNIC_EXPORT KhxxTable : public QObject
{
    Q_OBJECT
public:
    KhxxTable(QTableWidget *table, QAbstractButton *deleteButton, QObject *parent);

    // Headers of the six columns: 购买方名称, 税号, 地址电话, 开户行及账号, 邮箱地址, 备注.
    static const QStringList &headers();

    // Shared look, read-only whole-row single selection, six columns, 13 rows; the widths are
    // applied when given (a refresh passes none). Returns the corner label.
    QLabel *setup(const QVector<int> &widths);

    // Fills the table with every stored buyer in the order the database returns them (MC, SH,
    // DZDH, YHZH, YX, BZ; NULL as an empty cell), selects the last row and enables the delete
    // button; with no buyer, 13 empty rows and the button disabled. Throws AppError when KHXX
    // cannot be read: the table is then left with 13 empty rows, nothing selected and the
    // button disabled, so no row of an earlier load can be taken for a stored buyer.
    void load();

    // Shows the buyers whose name contains the word (LIKE: % and _ as wildcards, ASCII letters
    // in either case) and selects the first; the delete button is left as it is. Throws
    // AppError when KHXX cannot be read; the table then stays as it was.
    void search(const QString &word);

    // The texts of columns 0 to 5 of a row, untrimmed; the empty text where the row has no
    // cell (a row out of range, -1 included, has none).
    QStringList row_texts(int row) const;
    // Whether the row has a cell in the name column (an empty row of an empty table has none).
    bool has_name_cell(int row) const;

    // The topmost row whose name cell holds exactly the name, -1 when none does.
    int find_name(const QString &name) const;

    // Selects the row (it becomes the current row) and scrolls the vertical scroll bar to it.
    void select_and_scroll(int row);

private:
    QPointer<QTableWidget> m_table;
    QPointer<QAbstractButton> m_deleteButton;
};
