#include "export/xml/invoice_plan.h"

#include "core/numbers.h"
#include "export/xml/invoice_rows.h"

#include <algorithm>
#include <cmath>

namespace xml {

namespace {

// Amounts up to this many yuan are counted in cents; anything larger is refused as no number.
constexpr double MAX_AMOUNT = 1e13;

// Whole cents of an amount; beyond MAX_AMOUNT (only a row whose texts do not agree with each
// other gets there) the amount is held at that bound, which no invoice can take.
qint64 to_cents(double value)
{
    const double bounded = std::max(-MAX_AMOUNT, std::min(MAX_AMOUNT, value));
    return qint64(std::llround(num::round_to(bounded, 2) * 100.0));
}

// The whole units of price `p` that fit into `room`: room - fmod(room, p), divided by p and
// rounded, which is the exact floor of the quotient of the two doubles (a room of 1.0 at a
// price of 0.1 takes 9 units, as 10 x 0.1 in doubles is above 1.0). `room` >= 0, `p` > 0.
double fitting_units(double room, double p)
{
    return std::round((room - std::fmod(room, p)) / p);
}

// A row as the messages name it: "第 3 行（钢笔）", or "第 3 行" when it has no item name.
QString row_text(int row, const QString &itemName)
{
    return itemName.isEmpty() ? QStringLiteral("第 %1 行").arg(row + 1)
                              : QStringLiteral("第 %1 行（%2）").arg(row + 1).arg(itemName);
}

} // namespace

qint64 threshold_cents(int limitIndex)
{
    const int index = limitIndex >= 0 && limitIndex < int(LIMITS.size()) ? limitIndex : 0;
    return (qint64(LIMITS[size_t(index)]) - 1) * 100;
}

RowRefusal::RowRefusal(Refusal kind, int row, int column, const QString &itemName, const QString &detail,
                       const QString &quantity, qint64 thresholdCents)
    : AppError(compose(kind, row, column, itemName, detail, quantity, thresholdCents, QStringList()))
    , m_kind(kind)
    , m_row(row)
    , m_column(column)
    , m_itemName(itemName)
    , m_detail(detail)
    , m_quantity(quantity)
    , m_threshold(thresholdCents)
{
}

QString RowRefusal::text(const QStringList &columnTitles) const
{
    return compose(m_kind, m_row, m_column, m_itemName, m_detail, m_quantity, m_threshold, columnTitles);
}

QString RowRefusal::compose(Refusal kind, int rowIndex, int columnIndex, const QString &itemName,
                            const QString &detail, const QString &quantity, qint64 thresholdCents,
                            const QStringList &columnTitles)
{
    const QString row = row_text(rowIndex, itemName);
    switch (kind) {
    case Refusal::NotNumber: {
        const QString column = columnIndex >= 0 && columnIndex < columnTitles.size()
                                   ? QStringLiteral("“%1”").arg(columnTitles.at(columnIndex))
                                   : QStringLiteral("第 %1 列").arg(columnIndex + 1);
        return QStringLiteral("%1的%2不是数字：“%3”。").arg(row, column, detail);
    }
    case Refusal::QuantityZero:
        return QStringLiteral("%1的数量为 0，无法开具发票。请填写数量或删除该行。").arg(row);
    case Refusal::PriceNotAbove0:
        return QStringLiteral("%1需要拆分到两张发票，但含税单价“%2”不大于 0，无法按数量拆分。").arg(row, detail);
    case Refusal::UnitAboveLimit:
        return QStringLiteral("%1无法拆分：数量 %2、含税单价 %3 元，无法按整数数量拆分到单张发票金额 %4 元以内。")
            .arg(row, quantity, detail.trimmed(), cents_text(thresholdCents));
    case Refusal::TooManyInvoices:
        return QStringLiteral("%1拆分后的发票超过 %2 张，请检查数量和单价，或选择更高的发票限额。")
            .arg(row, QString::number(MAX_INVOICES));
    }
    return row;
}

QVector<RowNumbers> read_numbers(const TableCells &cells)
{
    QVector<RowNumbers> out(cells.size());
    static constexpr int columns[] = {salelist::C_SL,    salelist::C_HSDJ,  salelist::C_HSJE,
                                      salelist::C_BHSDJ, salelist::C_BHSJE, salelist::C_SE};
    for (int r = 0; r < cells.size(); ++r) {
        const salelist::RowCells &row = cells.at(r);
        double values[6];
        for (int k = 0; k < 6; ++k) {
            const QString &text = row[size_t(columns[k])];
            const std::optional<double> v = num::read_number(text);
            if (!v || (columns[k] == salelist::C_HSJE && std::fabs(*v) >= MAX_AMOUNT))
                throw RowRefusal(Refusal::NotNumber, r, columns[k], row[salelist::C_MC], text);
            values[k] = *v;
        }
        if (values[0] == 0)
            throw RowRefusal(Refusal::QuantityZero, r, salelist::C_SL, row[salelist::C_MC], row[salelist::C_SL]);
        RowNumbers &n = out[r];
        n.sl = values[0];
        n.hsdj = values[1];
        n.hsje = values[2];
        n.bhsdj = values[3];
        n.bhsje = values[4];
        n.se = values[5];
        n.hsjeCents = to_cents(n.hsje);
    }
    return out;
}

InvoiceRefusal::InvoiceRefusal(Kind kind, int number, const QString &rows, qint64 amountCents, qint64 thresholdCents)
    : AppError(kind == Kind::NotAbove0
                   ? QStringLiteral("第 %1 张发票由%2组成，含税金额为 %3 元，不大于 0，无法开具。")
                         .arg(QString::number(number), rows, cents_text(amountCents))
                   : QStringLiteral("第 %1 张发票由%2组成，含税金额为 %3 元，超过单张发票金额 %4 元，无法开具。")
                         .arg(QString::number(number), rows, cents_text(amountCents), cents_text(thresholdCents)))
    , m_kind(kind)
    , m_number(number)
    , m_amount(amountCents)
{
}

Plan split(const TableCells &cells, const QVector<RowNumbers> &numbers, qint64 thr)
{
    Plan plan;
    const int rows = numbers.size();
    // The amount of the open invoice is wholeCents / 100 + rest: the rows it holds whole, summed
    // in cents so that amounts which add up to the threshold exactly close the invoice, and the
    // rest of a cut row that opened it, (quantity - units placed) x unit price, not rounded.
    qint64 wholeCents = 0;
    double rest = 0;
    // Threshold less the open invoice's amount with `cents` in place of wholeCents.
    auto room_with = [&](qint64 cents) { return double(thr - cents) / 100.0 - rest; };
    int start = 0;      // first row of the open invoice
    double carried = 0; // units of the start row that closed invoices hold
    auto append = [&](const PlanEntry &e, int row) {
        if (plan.size() >= MAX_INVOICES)
            throw RowRefusal(Refusal::TooManyInvoices, row, -1, cells.at(row)[salelist::C_MC], QString());
        plan << e;
    };

    for (int i = 0; i < rows; ++i) {
        const RowNumbers &n = numbers.at(i);
        // What the row weighs when it goes whole into the open invoice: its amount with tax. A
        // whole row that opens an invoice after the first is worked out again from quantity x unit
        // price when that invoice turns out to be the last, so it weighs the larger of the two.
        const qint64 asOpener = std::max(n.hsjeCents, to_cents(n.sl * n.hsdj));
        const bool opens = start == i && carried == 0 && !plan.isEmpty();
        const qint64 weight = opens ? asOpener : n.hsjeCents;
        if (room_with(wholeCents + weight) >= 0) {
            wholeCents += weight;
        } else {
            // The row takes the invoice above the threshold: cut it by whole units.
            const QString &name = cells.at(i)[salelist::C_MC];
            if (!(n.hsdj > 0))
                throw RowRefusal(Refusal::PriceNotAbove0, i, salelist::C_HSDJ, name, cells.at(i)[salelist::C_HSDJ]);
            double taken = 0; // units of row i placed in closed invoices
            double room = room_with(wholeCents); // the room before row i
            for (;;) {
                const double remaining = n.sl - taken;
                // The closing invoice keeps part of the row only: never all the units left.
                const double fit = std::max(0.0, std::min(fitting_units(room, n.hsdj), std::ceil(remaining) - 1));
                if (fit == 0 && start == i)
                    throw RowRefusal(Refusal::UnitAboveLimit, i, -1, name, cells.at(i)[salelist::C_HSDJ],
                                     taken == 0 ? cells.at(i)[salelist::C_SL].trimmed()
                                                : QString::number(remaining, 'g', 15),
                                     thr);
                append({start, fit == 0 ? i - 1 : i, fit, 0, carried}, i);
                start = i;
                carried = taken += fit;
                if (fit == 0) {
                    // No unit fits: the row moves whole and opens the next invoice.
                    wholeCents = asOpener;
                    rest = 0;
                } else {
                    wholeCents = 0;
                    rest = (n.sl - taken) * n.hsdj;
                }
                if (room_with(wholeCents) >= 0)
                    break;
                // What is left of the row is alone above the threshold: cut it again.
                room = double(thr) / 100.0;
            }
        }
        if (room_with(wholeCents) == 0) {
            append({start, i, i == rows - 1 ? -1.0 : 0.0, 0, carried}, i);
            start = i + 1;
            carried = 0;
            wholeCents = 0;
            rest = 0;
        }
        if (i == rows - 1 && rest > -double(wholeCents) / 100.0)
            append({start, i, -1, 0, carried}, i);
    }

    // Rows at the end whose sum stays at or below 0 belong to the last invoice.
    if (rows > 0 && !plan.isEmpty() && plan.last().units != -1) {
        PlanEntry &last = plan.last();
        last.last = rows - 1;
        last.units = -1;
    }

    plan_amounts(cells, numbers, plan, thr);
    return plan;
}

void plan_amounts(const TableCells &cells, const QVector<RowNumbers> &numbers, Plan &plan, qint64 thr)
{
    for (int j = 0; j < plan.size(); ++j) {
        PlanEntry &e = plan[j];
        e.amountCents = to_cents(invoice_rows(cells, numbers, plan, j).totalhsje);
        if (e.amountCents > 0 && e.amountCents <= thr)
            continue;
        const QString first = row_text(e.first, cells.at(e.first)[salelist::C_MC]);
        const QString rowsText = e.first == e.last
                                     ? first
                                     : first + QStringLiteral("至") + row_text(e.last, cells.at(e.last)[salelist::C_MC]);
        throw InvoiceRefusal(e.amountCents > 0 ? InvoiceRefusal::Kind::AboveThreshold
                                               : InvoiceRefusal::Kind::NotAbove0,
                             j + 1, rowsText, e.amountCents, thr);
    }
}

QString cents_text(qint64 cents)
{
    const qint64 a = cents < 0 ? -cents : cents;
    return QStringLiteral("%1%2.%3")
        .arg(cents < 0 ? QStringLiteral("-") : QString())
        .arg(a / 100)
        .arg(int(a % 100), 2, 10, QLatin1Char('0'));
}

qint64 plan_total(const Plan &plan)
{
    qint64 total = 0;
    for (const PlanEntry &e : plan)
        total += e.amountCents;
    return total;
}

} // namespace xml
