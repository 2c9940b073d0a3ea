#pragma once
// The settings file Kelvoconfig.ini: the read rules of the SETUP keys that the main window
// loads, and the column widths of the three tables (section TABLESIZE).

#include "core/brannic_export.h"

#include <QVector>
#include <QString>

class QSettings;

namespace settings {

// The value of a key as text ("/SETUP/XLMDIR"); an absent key gives the empty text.
BRANNIC_EXPORT QString read_text(QSettings &ini, const QString &key);

// Read rules of the keys the main window loads, each from the stored text.
BRANNIC_EXPORT QString read_fpxe(const QString &stored);        // "0".."3"; anything else "0"
BRANNIC_EXPORT QString read_defaultslv(const QString &stored);  // blank or no number: "0.01"
BRANNIC_EXPORT QString read_bbh(const QString &stored);         // blank: "39.0"
BRANNIC_EXPORT QString read_type_qindan(const QString &stored); // "1".."4"; anything else "3"
BRANNIC_EXPORT QString read_type_djlx(const QString &stored);   // "1", "2", or "" (keep the form's)
BRANNIC_EXPORT bool read_ishebin(const QString &stored);        // exactly "1"

// Percentage shown beside the tax rate: the trimmed text as a double, times 100, truncated,
// followed by "%" (0.29 gives "28%"). Empty when the trimmed text is empty or no number.
BRANNIC_EXPORT QString suilv_percent(const QString &rate);

// Every SETUP key that the main window loads, after the read rules.
struct BRANNIC_EXPORT SetupValues
{
    QString xlmdir;
    QString fpxe;
    QString defaultslv;
    QString bbh;
    QString type_qindan;
    QString type_djlx;
    bool ishebin = false;
    QString xsf_nsrsbh, xsf_mc, xsf_dzdh, xsf_yhzh, kpr, fhr, skr;
};

// Reads Kelvoconfig.ini; a missing file or key gives the defaults. Never fails.
BRANNIC_EXPORT SetupValues load_setup();

// The column widths stored under a TABLESIZE key ("/TABLESIZE/TABLEQD"), by the rule of
// the column-width string (tablelook::widths_from_string); the count is that of the default.
BRANNIC_EXPORT QVector<int> read_table_widths(const QString &key, const QString &defaults);

// Writes the keys and makes sure they reached the file; throws AppError when they did not.
BRANNIC_EXPORT void sync_or_throw(QSettings &ini);

} // namespace settings
