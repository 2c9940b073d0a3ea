#pragma once
// The product-code table table_bianma: the full load of the catalogue (which also rebuilds the
// catalogue lookup lists) and the search; set-up and reading back as every catalogue table does
// (catalogue/gui/catalogue_table.h).

#include "catalogue/gui/catalogue_table.h"
#include "core/brannic_export.h"
#include "core/gui/slices.h"

#include <QStringList>

#include <memory>

class BRANNIC_EXPORT BianmaTable : public CatalogueTable
{
    Q_OBJECT
public:
    BianmaTable(QTableWidget *table, QAbstractButton *deleteButton, QObject *parent);
    ~BianmaTable() override;

    // Headers of the ten columns.
    static const QStringList &headers();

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

    // The search of every catalogue table (catalogue_table.h).
    void search(const QString &word) override;

private:
    struct PendingLoad;
    std::unique_ptr<PendingLoad> m_pending;
};
