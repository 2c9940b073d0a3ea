#pragma once
// The buyer table table_khxx: the full load of KHXX and the search; set-up and reading back as
// every catalogue table does (catalogue/gui/catalogue_table.h).

#include "catalogue/gui/catalogue_table.h"
#include "core/brannic_export.h"

#include <QStringList>

class BRANNIC_EXPORT KhxxTable : public CatalogueTable
{
    Q_OBJECT
public:
    KhxxTable(QTableWidget *table, QAbstractButton *deleteButton, QObject *parent);

    // Headers of the six columns: 购买方名称, 税号, 地址电话, 开户行及账号, 邮箱地址, 备注.
    static const QStringList &headers();

    // Fills the table with every stored buyer in the order the database returns them (MC, SH,
    // DZDH, YHZH, YX, BZ; NULL as an empty cell), selects the last row and enables the delete
    // button; with no buyer, 13 empty rows and the button disabled. Throws AppError when KHXX
    // cannot be read: the table is then left with 13 empty rows, nothing selected and the
    // button disabled, so no row of an earlier load can be taken for a stored buyer.
    void load();

    // The search of every catalogue table (catalogue_table.h).
    void search(const QString &word) override;
};
