#include "core/taxrate.h"

#include "core/numbers.h"

#include <cmath>

namespace taxrate {

std::optional<double> parse(const QString &text)
{
    const std::optional<double> rate = num::read_number(text);
    if (!rate || *rate < 0 || *rate >= 1)
        return std::nullopt;
    return rate;
}

QString percent_text(const QString &text)
{
    const std::optional<double> x = num::parse_number(text.trimmed());
    if (!x)
        return QString();
    const double percent = std::trunc(*x * 100.0) + 0.0; // + 0.0 turns -0 into 0
    if (std::fabs(percent) >= 1e15)
        return QString();
    return QString::number(percent, 'f', 0) + QLatin1Char('%');
}

QString stored_default(const QString &stored)
{
    return parse(stored) ? stored : DEFAULT;
}

QString cell_text(double rate)
{
    return num::fixed_text(rate, 2);
}

Step field_step(const QString &trimmed, const QString &remembered, bool leaving)
{
    if (trimmed == remembered)
        return Step::Nothing;
    // Return on an emptied field has no restore: the empty text becomes the remembered rate.
    if (trimmed.isEmpty() && leaving)
        return Step::Restore;
    return Step::Reprice;
}

} // namespace taxrate
