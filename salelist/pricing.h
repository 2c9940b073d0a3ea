#pragma once
// Pricing of the sales list: list rows in, the twelve cell texts of every row and the three
// list totals out, in either price mode. No widgets: the table fill only moves the results
// into table_qindan.

#include "core/brannic_export.h"
#include "core/errors.h"
#include "core/listrow.h"

#include <QString>
#include <QStringList>
#include <QVector>

#include <array>
#include <optional>

namespace salelist {

// Prices are entered with tax (含税单价) or without tax (不含税单价).
enum class Mode { TaxIncluded, TaxExcluded };

constexpr int COLUMNS = 12;

// Columns of table_qindan.
enum Column {
    C_SPQM = 0,   // 商品全名
    C_MC = 1,     // 货物或应税劳务名称
    C_BM = 2,     // 税收分类编码
    C_GGXH = 3,   // 规格型号
    C_DW = 4,     // 单位
    C_SL = 5,     // 数量
    C_HSDJ = 6,   // 含税单价
    C_HSJE = 7,   // 含税金额
    C_SUILV = 8,  // 税率
    C_BHSDJ = 9,  // 不含税单价
    C_BHSJE = 10, // 不含税金额
    C_SE = 11     // 税额
};

// Titles of the twelve columns, in column order: the list table's header, and the names by which
// a message refers to a column.
BRANNIC_EXPORT QStringList column_titles();

// A list-row field as a number: a number is taken unchanged, a text is read.
BRANNIC_EXPORT std::optional<double> field_number(const QVariant &field);

// A list-row field as text: a number in its plain number text (12.0, 0.13, 5e-05), a text
// unchanged.
BRANNIC_EXPORT QString field_text(const QVariant &field);

// The cent value of a number: the number read back from its text with two decimals.
BRANNIC_EXPORT double cents(double value);

struct Totals
{
    double jine = 0;     // amount with tax
    double buhansui = 0; // amount without tax
    double suie = 0;     // tax
};

using RowCells = std::array<QString, COLUMNS>;

struct PricedList
{
    QVector<RowCells> rows; // cell texts of every row, in list order
    Totals totals;
};

// Why a row cannot be priced.
enum class Fault {
    QuantityNoNumber,
    PriceNoNumber,
    RateNoNumber,
    RateMinusOne,
    NotFinite
};

// A row that cannot be priced; `row` counts from 0.
class BRANNIC_EXPORT RowError : public AppError
{
public:
    RowError(int row, Fault fault, const QString &itemName);
    int row() const { return m_row; }
    Fault fault() const { return m_fault; }
    const QString &itemName() const { return m_itemName; }

private:
    int m_row;
    Fault m_fault;
    QString m_itemName;
};

// Short Chinese description of a fault ("数量不是数字").
BRANNIC_EXPORT QString fault_text(Fault fault);

// The rich text of the message box that tells which row could not be priced.
BRANNIC_EXPORT QString row_error_html(const RowError &error);

// Prices every row and works out the totals. Throws RowError at the first row that cannot be
// priced; nothing is returned then, so a caller changes nothing.
BRANNIC_EXPORT PricedList price_list(const ListRows &rows, Mode mode);

} // namespace salelist
