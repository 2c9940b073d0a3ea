// The rules that read settings values: column-width strings, the limit, layout, price mode,
// merge flag, code-table version and the tax rate. Every rule gives a usable value for any text:
// a width string always gives as many widths as the table has columns, each within a screen.

#include "core/settings.h"
#include "core/taxrate.h"
#include "fuzz_support.h"

#include <QString>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), int(size));
    for (settings::Key key : {settings::Key::TABLEQD, settings::Key::TABLEBM, settings::Key::TABLEKH}) {
        const QString defaults = settings::default_widths(key);
        const int columns = defaults.count(QLatin1Char('-')) + 1;
        for (bool present : {true, false}) {
            const QVector<int> widths = settings::widths_from_string(text, present, defaults, columns);
            FUZZ_CHECK(widths.size() == columns);
            for (int w : widths)
                FUZZ_CHECK(w >= 0 && w <= 100000);
        }
    }
    const QString fpxe = settings::read_fpxe(text);
    FUZZ_CHECK(fpxe.size() == 1 && fpxe.at(0) >= QLatin1Char('0') && fpxe.at(0) <= QLatin1Char('3'));
    const QString layout = settings::read_type_qindan(text);
    FUZZ_CHECK(layout.size() == 1 && layout.at(0) >= QLatin1Char('1') && layout.at(0) <= QLatin1Char('4'));
    const QString djlx = settings::read_type_djlx(text);
    FUZZ_CHECK(djlx.isEmpty() || djlx == QLatin1String("1") || djlx == QLatin1String("2"));
    FUZZ_CHECK(!settings::read_bbh(text).trimmed().isEmpty());
    settings::read_ishebin(text);

    // The stored default rate always loads as a rate.
    FUZZ_CHECK(taxrate::parse(taxrate::stored_default(text)).has_value());
    if (const auto rate = taxrate::parse(text)) {
        FUZZ_CHECK(*rate >= 0 && *rate < 1);
        FUZZ_CHECK(taxrate::parse(taxrate::cell_text(*rate)).has_value() || taxrate::cell_text(*rate) == "1.00");
    }
    taxrate::percent_text(text);
    taxrate::field_step(text.trimmed(), text, size % 2 == 0);
    return 0;
}
