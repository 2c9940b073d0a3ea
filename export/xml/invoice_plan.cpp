#include "export/xml/invoice_plan.h"

#include "core/numbers.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace invoice {

namespace {

// Amounts up to this many yuan are counted in cents; anything larger is refused as no number.
constexpr double MAX_AMOUNT = 1e13;

// A decimal number as mantissa x 10^exponent, read from the text exactly.
struct Decimal
{
    qint64 mantissa = 0;
    int exponent = 0;
};

// Reads the decimal notation that num::read_number takes (blanks around, optional sign,
// digits, point, fraction, exponent). Digits beyond the 18th significant one are dropped.
std::optional<Decimal> parse_decimal(const QString &text)
{
    const QString t = text.trimmed();
    int i = 0;
    const int n = t.size();
    bool negative = false;
    if (i < n && (t.at(i) == QLatin1Char('+') || t.at(i) == QLatin1Char('-'))) {
        negative = t.at(i) == QLatin1Char('-');
        ++i;
    }
    Decimal d;
    int digits = 0;
    int dropped = 0; // integer digits dropped (each raises the exponent)
    bool seenPoint = false;
    bool any = false;
    for (; i < n; ++i) {
        const QChar c = t.at(i);
        if (c == QLatin1Char('.') && !seenPoint) {
            seenPoint = true;
            continue;
        }
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            break;
        any = true;
        const int v = c.unicode() - '0';
        if (digits < 18) {
            if (d.mantissa != 0 || v != 0)
                ++digits;
            d.mantissa = d.mantissa * 10 + v;
            if (seenPoint)
                --d.exponent;
        } else if (!seenPoint) {
            ++dropped;
        }
    }
    if (!any)
        return std::nullopt;
    if (i < n && (t.at(i) == QLatin1Char('e') || t.at(i) == QLatin1Char('E'))) {
        bool ok = false;
        const int e = t.mid(i + 1).toInt(&ok);
        if (!ok)
            return std::nullopt;
        d.exponent += e;
    } else if (i != n) {
        return std::nullopt;
    }
    d.exponent += dropped;
    if (negative)
        d.mantissa = -d.mantissa;
    return d;
}

// Whole cents of an amount; beyond MAX_AMOUNT (only a row whose texts do not agree with each
// other gets there) the amount is held at that bound, which no invoice can take.
qint64 to_cents(double value)
{
    const double bounded = std::max(-MAX_AMOUNT, std::min(MAX_AMOUNT, value));
    return qint64(std::llround(num::round_to(bounded, 2) * 100.0));
}

// The whole units of price `p` that fit into `roomCents` (>= 0): floor(room / p), exact on
// the decimal values. `p` is above 0.
double fitting_units(qint64 roomCents, const Decimal &p, double price)
{
    using Wide = __int128;
    // room / p = roomCents * 10^-exponent / (100 * mantissa)
    const int shift = -p.exponent;
    if (shift >= 0 && shift <= 20) {
        Wide num = roomCents;
        for (int k = 0; k < shift; ++k)
            num *= 10;
        const Wide den = Wide(100) * p.mantissa;
        return double(num / den);
    }
    if (shift < 0 && shift >= -18) {
        Wide den = Wide(100) * p.mantissa;
        for (int k = 0; k < -shift; ++k)
            den *= 10;
        return double(Wide(roomCents) / den);
    }
    // Prices beyond those scales: the quotient in long double is exact enough for them.
    return double(std::floor((long double)roomCents / 100.0L / (long double)price));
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
    const QString row = itemName.isEmpty() ? QStringLiteral("第 %1 行").arg(rowIndex + 1)
                                           : QStringLiteral("第 %1 行（%2）").arg(rowIndex + 1).arg(itemName);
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
    static constexpr int columns[] = {pricing::C_SL,    pricing::C_HSDJ,  pricing::C_HSJE,
                                      pricing::C_BHSDJ, pricing::C_BHSJE, pricing::C_SE};
    for (int r = 0; r < cells.size(); ++r) {
        const pricing::RowCells &row = cells.at(r);
        double values[6];
        for (int k = 0; k < 6; ++k) {
            const QString &text = row[size_t(columns[k])];
            const std::optional<double> v = num::read_number(text);
            if (!v || (columns[k] == pricing::C_HSJE && std::fabs(*v) >= MAX_AMOUNT))
                throw RowRefusal(Refusal::NotNumber, r, columns[k], row[pricing::C_MC], text);
            values[k] = *v;
        }
        if (values[0] == 0)
            throw RowRefusal(Refusal::QuantityZero, r, pricing::C_SL, row[pricing::C_MC], row[pricing::C_SL]);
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

Plan split(const TableCells &cells, const QVector<RowNumbers> &numbers, qint64 thr)
{
    Plan plan;
    const int rows = numbers.size();
    qint64 running = 0;  // amount of the open invoice, in cents
    int start = 0;       // first row of the open invoice
    double carried = 0;  // units of the start row that closed invoices hold
    auto append = [&](const PlanEntry &e, int row) {
        if (plan.size() >= MAX_INVOICES)
            throw RowRefusal(Refusal::TooManyInvoices, row, -1, cells.at(row)[pricing::C_MC], QString());
        plan << e;
    };

    for (int i = 0; i < rows; ++i) {
        const RowNumbers &n = numbers.at(i);
        const QString &name = cells.at(i)[pricing::C_MC];
        if (running + n.hsjeCents <= thr) {
            running += n.hsjeCents;
        } else {
            // The row takes the invoice above the threshold: cut it by whole units.
            const QString &priceText = cells.at(i)[pricing::C_HSDJ];
            const std::optional<Decimal> price = parse_decimal(priceText);
            if (n.hsdj <= 0 || !price || price->mantissa <= 0)
                throw RowRefusal(Refusal::PriceNotAbove0, i, pricing::C_HSDJ, name, priceText);
            double taken = 0;          // units of row i placed in closed invoices
            qint64 part = n.hsjeCents; // amount of the part of row i not placed yet
            while (running + part > thr) {
                const qint64 room = thr - running;
                const double remaining = n.sl - taken;
                // The closing invoice keeps part of the row only: never all the units left.
                double fit = std::min(fitting_units(room, *price, n.hsdj), std::ceil(remaining) - 1);
                fit = std::max(fit, 0.0);
                auto cut_amount = [&](double units) { return units > 0 ? to_cents(units * n.hsdj) : 0; };
                qint64 cut = cut_amount(fit);
                while (fit > 0 && cut > room)
                    cut = cut_amount(--fit);
                if (fit == 0 && start == i)
                    throw RowRefusal(Refusal::UnitAboveLimit, i, -1, name, priceText,
                                     taken == 0 ? cells.at(i)[pricing::C_SL].trimmed()
                                                : QString::number(remaining, 'g', 15),
                                     thr);
                append({start, fit == 0 ? i - 1 : i, fit, running + cut, carried}, i);
                taken += fit;
                start = i;
                carried = taken;
                running = 0;
                part = to_cents((n.sl - taken) * n.hsdj);
            }
            running = part;
        }
        if (running == thr) {
            append({start, i, i == rows - 1 ? -1.0 : 0.0, running, carried}, i);
            start = i + 1;
            carried = 0;
            running = 0;
        }
        if (i == rows - 1 && running > 0)
            append({start, i, -1, running, carried}, i);
    }

    // Rows at the end whose sum stays at or below 0 belong to the last invoice.
    const bool tailLeft = rows > 0 && (plan.isEmpty() || plan.last().units != -1);
    if (tailLeft && !plan.isEmpty()) {
        PlanEntry &last = plan.last();
        last.last = rows - 1;
        last.units = -1;
        last.amountCents += running;
    }
    return plan;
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

} // namespace invoice
