#pragma once
// The product-code table table_bianma: set-up, the full load of the catalogue (which also
// rebuilds the catalogue lookup lists) and the search.

#include "core/brannic_export.h"
#include "core/gui/slices.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVector>

#include <memory>
#include <optional>

class QAbstractButton;
class QLabel;
class QTableWidget;

class BRANNIC_EXPORT BianmaTable : public QObject
{
    Q_OBJECT
public:
    BianmaTable(QTableWidget *table, QAbstractButton *deleteButton, QObject *parent);
    ~BianmaTable() override;

    // Headers of the ten columns.
    static const QStringList &headers();

    // Shared look, read-only whole-row single selection, 13 empty rows (the rows shown before
    // removed in slices); the widths are applied when given. Returns the corner label.
    QLabel *setup(const QVector<int> &widths);

    // Fills the table with every SPXX entry in table order and rebuilds the lookup lists from
    // them; selects the first row and enables the delete button, or leaves 13 empty rows and
    // disables it when there is none. Throws AppError when the catalogue cannot be read: the
    // table is back to its 13 set-up rows without items (also when the read failed part way),
    // the delete button is disabled, and the lookup lists stay. The entries are read aside and
    // each batch of them is put into the table as it comes, in slices (core/gui/slices.h); the
    // lookup lists are published once every entry has been read.
    void load();
    // load() in two halves: start_load() starts reading the entries aside and returns at once;
    // finish_load() takes them as they come and does the rest of load(), telling the progress
    // as a busy bar (the number of entries is known only at the end). A finish_load() without a
    // start reads then.
    void start_load();
    void finish_load(const slices::Progress &progress = {});

    // Shows the entries whose name contains the word (LIKE, % and _ as wildcards) and selects
    // the first. Throws AppError when the catalogue cannot be read; the table stays as it was.
    void search(const QString &word);

    // The ten cell texts of a row in column order; the empty text where a cell has no item, and
    // for every column when the row does not exist (-1: no current row).
    QStringList row_values(int row) const;
    // The name in column 0 of a row exactly as the cell holds it; none when the cell has no item
    // (no such row, or one of the empty rows of an empty catalogue).
    std::optional<QString> name_at(int row) const;

    // Selects the first row whose column-0 text equals the name exactly and scrolls it to the
    // top of the view as far as the table allows; returns the row, or -1 (nothing changes).
    int select_name(const QString &name);

private:
    QPointer<QTableWidget> m_table;
    QPointer<QAbstractButton> m_deleteButton;
    struct PendingLoad;
    std::unique_ptr<PendingLoad> m_pending;
};
