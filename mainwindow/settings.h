#pragma once
// The settings file Kelvoconfig.ini: the read rules of the SETUP keys that the main window
// loads, and the column-width strings of the three tables (section TABLESIZE).

#include "core/brannic_export.h"

#include <QList>
#include <QString>

class QSettings;
class QTableView;

namespace settings {

// Default column-width strings of the three tables.
BRANNIC_EXPORT extern const QString TABLEQD_DEFAULT; // list table, 12 columns
BRANNIC_EXPORT extern const QString TABLEBM_DEFAULT; // product-code table, 10 columns
BRANNIC_EXPORT extern const QString TABLEKH_DEFAULT; // buyer table, 6 columns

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

// Column-width string: whole numbers joined by "-".
BRANNIC_EXPORT QString width_string(const QList<int> &widths);
// The widths of a stored string: empty, or a count of parts other than the default's, gives
// the default string; a part that is no whole decimal number gives that column's default.
BRANNIC_EXPORT QList<int> parse_width_string(const QString &stored, const QString &defaults);
// The widths stored under /TABLESIZE/<key> ("TABLEQD", "TABLEBM", "TABLEKH") by that rule.
BRANNIC_EXPORT QList<int> read_table_widths(const QString &key, const QString &defaults);
// The current column widths of a table as a width string.
BRANNIC_EXPORT QString table_width_string(const QTableView *table);

// Writes the keys and makes sure they reached the file; throws AppError when they did not.
BRANNIC_EXPORT void sync_or_throw(QSettings &ini);

} // namespace settings
