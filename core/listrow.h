#pragma once
// A list row: 13 fields in order: full goods name, item name, tax code, specification, unit,
// quantity, unit price as entered, unit price with tax, amount with tax, tax rate, unit price
// without tax, amount without tax, tax. Fields 0-4 are texts; 5, 6 and 9 are texts or numbers;
// 7, 8, 10, 11 and 12 arrive as the number 0 and are computed when the table is filled.
// A row holds its fields in one block: a list of 100,000 rows is built and dropped without a
// separate allocation per field.

#include <QList>
#include <QMetaType>
#include <QVariant>
#include <QVector>

using ListRow = QVector<QVariant>;
using ListRows = QList<ListRow>;

enum ListField {
    F_SPQM = 0,    // 商品全名
    F_MC = 1,      // 货物或应税劳务名称
    F_BM = 2,      // 税收分类编码
    F_GGXH = 3,    // 规格型号
    F_DW = 4,      // 单位
    F_SL = 5,      // 数量
    F_DJ = 6,      // 单价 as entered
    F_HSDJ = 7,    // 含税单价
    F_HSJE = 8,    // 含税金额
    F_SUILV = 9,   // 税率
    F_BHSDJ = 10,  // 不含税单价
    F_BHSJE = 11,  // 不含税金额
    F_SE = 12,     // 税额
    LIST_ROW_FIELDS = 13
};

Q_DECLARE_METATYPE(ListRows)
