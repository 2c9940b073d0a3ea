#include "salelist/pricing.h"

#include "core/helpers.h"
#include "core/numbers.h"

#include <cmath>

namespace salelist {

QStringList column_titles()
{
    return {QStringLiteral("商品全名"), QStringLiteral("货物或应税劳务名称"), QStringLiteral("税收分类编码"),
            QStringLiteral("规格型号"), QStringLiteral("单位"), QStringLiteral("数量"),
            QStringLiteral("含税单价"), QStringLiteral("含税金额"), QStringLiteral("税率"),
            QStringLiteral("不含税单价"), QStringLiteral("不含税金额"), QStringLiteral("税额")};
}

namespace {

bool is_number_kind(const QVariant &v)
{
    switch (int(v.type())) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

} // namespace

std::optional<double> field_number(const QVariant &field)
{
    if (is_number_kind(field)) {
        const double v = field.toDouble();
        if (!std::isfinite(v))
            return std::nullopt;
        return v;
    }
    return num::read_number(field.toString());
}

QString field_text(const QVariant &field)
{
    if (is_number_kind(field))
        return num::shortest_text(field.toDouble());
    return field.toString();
}

double cents(double value)
{
    return num::round_to(value, 2);
}

RowError::RowError(int row, Fault fault, const QString &itemName)
    : AppError(QStringLiteral("第 %1 行无法计算：%2").arg(row + 1).arg(fault_text(fault)))
    , m_row(row)
    , m_fault(fault)
    , m_itemName(itemName)
{
}

QString fault_text(Fault fault)
{
    switch (fault) {
    case Fault::QuantityNoNumber:
        return QStringLiteral("数量不是数字");
    case Fault::PriceNoNumber:
        return QStringLiteral("单价不是数字");
    case Fault::RateNoNumber:
        return QStringLiteral("税率不是数字");
    case Fault::RateMinusOne:
        return QStringLiteral("税率为 -1");
    case Fault::NotFinite:
        return QStringLiteral("计算结果超出范围");
    }
    return QString();
}

QString row_error_html(const RowError &error)
{
    QString name;
    if (!error.itemName().isEmpty())
        name = QStringLiteral("（%1）").arg(html(error.itemName()));
    return QStringLiteral("<p>第 %1 行%2无法计算金额：%3。</p><p>表格和合计保持不变，请修改该行后再试。</p>")
        .arg(error.row() + 1)
        .arg(name, fault_text(error.fault()));
}

namespace {

// The values that one row's pricing works out; which of them the cells show depends on the
// price mode.
struct RowValues
{
    double danjia_hansui = 0;   // unit price with tax (entered, or the final one)
    double jine = 0;            // amount with tax
    double danjia_buhansui = 0; // unit price without tax
    double jine_buhansui = 0;   // amount without tax
    double se = 0;              // tax
};

bool all_finite(const RowValues &v)
{
    return std::isfinite(v.danjia_hansui) && std::isfinite(v.jine) && std::isfinite(v.danjia_buhansui)
        && std::isfinite(v.jine_buhansui) && std::isfinite(v.se);
}

// The prices are entered with tax: the amount is rounded to cents first and every later
// figure derives from that amount. A row of quantity 0 has amounts of 0 and keeps the entered
// price, so that the user sees the row and can give it its quantity.
RowValues price_included(double shuliang, double entered, double suilv)
{
    RowValues v;
    v.danjia_hansui = entered;
    v.jine = num::round_to(shuliang * entered, 2);
    // The unit price with tax that the rounded amount implies; with no quantity, the entered one.
    const double implied = shuliang != 0 ? v.jine / shuliang : entered;
    v.danjia_buhansui = num::round_to(implied / (suilv + 1), 8);
    v.jine_buhansui = num::round_to(v.danjia_buhansui * shuliang, 2);
    v.se = cents(v.jine - v.jine_buhansui);
    return v;
}

// The prices are entered without tax: the tax comes from the gross amount of the 5-decimal
// gross price, and the amount with tax is the net amount plus the tax, each in cents. A row of
// quantity 0 has amounts of 0 and shows the gross price of the entered one.
RowValues price_excluded(double shuliang, double entered, double suilv)
{
    RowValues v;
    const double gross_price = num::round_to((suilv + 1) * entered, 5);
    const double gross_amount = num::round_to(shuliang * gross_price, 5);
    v.danjia_buhansui = entered;
    v.jine_buhansui = cents(num::round_to(entered * shuliang, 5));
    v.se = cents(num::round_to(gross_amount - v.jine_buhansui, 5));
    v.jine = num::round_to(v.jine_buhansui + v.se, 7);
    v.danjia_hansui = num::round_to(shuliang != 0 ? v.jine / shuliang : gross_price, 7);
    return v;
}

QString item_name(const ListRow &row)
{
    return row.size() > F_MC ? field_text(row.at(F_MC)) : QString();
}

QVariant field(const ListRow &row, int index)
{
    return index < row.size() ? row.at(index) : QVariant();
}

} // namespace

PricedList price_list(const ListRows &rows, Mode mode)
{
    PricedList out;
    out.rows.resize(rows.size());
    Totals &t = out.totals;
    const bool included = mode == Mode::TaxIncluded;

    for (int r = 0; r < rows.size(); ++r) {
        const ListRow &row = rows.at(r);
        auto fail = [&](Fault f) { return RowError(r, f, item_name(row)); };

        const auto shuliang = field_number(field(row, F_SL));
        if (!shuliang)
            throw fail(Fault::QuantityNoNumber);
        const auto entered = field_number(field(row, F_DJ));
        if (!entered)
            throw fail(Fault::PriceNoNumber);
        const auto suilv = field_number(field(row, F_SUILV));
        if (!suilv)
            throw fail(Fault::RateNoNumber);
        if (included && *suilv == -1)
            throw fail(Fault::RateMinusOne);

        const RowValues v = included ? price_included(*shuliang, *entered, *suilv)
                                     : price_excluded(*shuliang, *entered, *suilv);
        if (!all_finite(v))
            throw fail(Fault::NotFinite);

        RowCells &c = out.rows[r];
        const QString spqm = field_text(field(row, F_SPQM));
        c[C_SPQM] = spqm == QLatin1String("-") ? QString() : spqm;
        c[C_MC] = field_text(field(row, F_MC));
        c[C_BM] = field_text(field(row, F_BM));
        c[C_GGXH] = field_text(field(row, F_GGXH));
        c[C_DW] = field_text(field(row, F_DW));
        c[C_SL] = field_text(field(row, F_SL));
        c[C_SUILV] = field_text(field(row, F_SUILV));
        c[C_SE] = num::fixed_text(v.se, 2);
        if (included) {
            c[C_HSDJ] = num::shortest_text(v.danjia_hansui);
            c[C_HSJE] = num::fixed_text(v.jine, 2);
            c[C_BHSDJ] = num::fixed_text(v.danjia_buhansui, 6);
            c[C_BHSJE] = num::fixed_text(v.jine_buhansui, 2);
        } else {
            c[C_HSDJ] = num::fixed_text(v.danjia_hansui, 3);
            c[C_HSJE] = num::fixed_text(v.jine, 3);
            c[C_BHSDJ] = num::shortest_text(v.danjia_buhansui);
            c[C_BHSJE] = num::shortest_text(v.jine_buhansui);
        }

        // Running totals, each rounded after every row.
        t.jine = num::round_to(t.jine + v.jine, 7);
        t.buhansui = num::round_to(t.buhansui + v.jine_buhansui, included ? 7 : 6);
        t.suie = num::round_to(t.suie + v.se, 6);
        if (!std::isfinite(t.jine) || !std::isfinite(t.buhansui) || !std::isfinite(t.suie))
            throw fail(Fault::NotFinite);
    }
    return out;
}

} // namespace salelist
