#pragma once
// The settings file Kelvoconfig.ini: every key with its section, the rule by which it is read
// back, and the column-width strings of the three tables. Load, save and every other reader
// or writer address a key by its name in this table.

#include "core/brannic_export.h"

#include <QString>
#include <QVariant>
#include <QVector>

#include <memory>

class QSettings;

namespace settings {

// Every key of the file. SETUP keys first, in the order the window loads and saves them.
enum class Key {
    // Written by the settings tab's save, read by the window's load.
    XLMDIR,      // output folder of the invoice files
    FPXE,        // per-invoice limit index "0".."3"
    defaultslv,  // default tax rate
    BMB_BBH,     // version of the national code table
    TYPE_QINDAN, // list layout "1".."4"
    TYPE_DJLX,   // price mode "1" or "2"
    ISHEBIN,     // merge equal items "1" or "0"
    XSF_NSRSBH,  // seller's taxpayer number
    XSF_MC,      // seller's name
    XSF_DZDH,    // seller's address and telephone
    XSF_YHZH,    // seller's bank and account
    KPR,         // issuer
    FHR,         // reviewer
    SKR,         // payee
    // Kept by the handlers that use them.
    LASTDIR,     // folder of the sales-list workbook last opened
    LASTSAVEDIR, // folder of the workbook last saved
    TITLEROW,    // title row chosen in the column-mapping dialog (0..4)
    SPQM,        // column titles chosen in the column-mapping dialog, per field
    SSMC,
    DW,
    SL,
    DJ,
    GGXH,
    // TABLESIZE: column-width strings, written when the window closes.
    TABLEQD,
    TABLEBM,
    TABLEKH,
};

// The SETUP keys that the settings tab's save writes and the window's load reads, in order.
BRANNIC_EXPORT const QVector<Key> &setup_keys();

// "/SETUP/XLMDIR", "/TABLESIZE/TABLEQD", ...
BRANNIC_EXPORT QString path(Key key);

// The stored text of a key after its read rule (the raw text for keys without one; an absent
// key reads as the empty text before the rule).
BRANNIC_EXPORT QString read(QSettings &ini, Key key);
// The same from a settings object of its own.
BRANNIC_EXPORT QString read(Key key);
// The stored text without the read rule.
BRANNIC_EXPORT QString read_raw(QSettings &ini, Key key);

// The settings file opened for writing: a settings object on a new file beside it that holds
// what could be read of the keys of this table; anything else of the old file (lines the INI
// reader could not parse, random bytes, a broken section line and what followed it, keys of no
// use) is dropped. sync_or_throw puts the new file in the settings file's place.
struct BRANNIC_EXPORT PendingDelete
{
    // Deletes the object, then removes its file unless sync_or_throw put it in place.
    void operator()(QSettings *ini) const;
};
using PendingSettings = std::unique_ptr<QSettings, PendingDelete>;
BRANNIC_EXPORT PendingSettings open_for_writing();

// Writes one key (text, or a whole number for FPXE and TITLEROW).
BRANNIC_EXPORT void write(QSettings &ini, Key key, const QVariant &value);
// Writes the keys and makes sure they reached the file; throws AppError when the file could
// not be written (a file that could not be parsed before is no failure: it has been rewritten).
// For an object of open_for_writing, the new file is read back and must give every key and
// value; only then does it replace the settings file, in one rename. On a failure the new file
// is removed and the settings file stays as it was, byte for byte.
BRANNIC_EXPORT void sync_or_throw(QSettings &ini);
// Writes the given keys to the settings file in one operation; throws AppError on failure.
BRANNIC_EXPORT void write_keys(const QVector<QPair<Key, QVariant>> &values);

// Read rules of the keys that have one, each from the stored text.
BRANNIC_EXPORT QString read_fpxe(const QString &stored);        // "0".."3"; anything else "0"
BRANNIC_EXPORT QString read_bbh(const QString &stored);         // blank: "39.0"
BRANNIC_EXPORT QString read_type_qindan(const QString &stored); // "1".."4"; anything else "3"
BRANNIC_EXPORT QString read_type_djlx(const QString &stored);   // "1", "2", or "" (keep the form's)
BRANNIC_EXPORT bool read_ishebin(const QString &stored);        // exactly "1"
BRANNIC_EXPORT QString read_lastdir(const QString &stored);     // "None" is no value: ""

// Column-width strings. The default string of a TABLESIZE key (its column count is one more
// than its number of "-").
BRANNIC_EXPORT QString default_widths(Key key);
// Widths from a stored column-width string. A missing text or one without exactly
// columns - 1 "-" gives the defaults; a part that is no whole number of pixels gives that
// column's default width.
BRANNIC_EXPORT QVector<int> widths_from_string(const QString &stored, bool present, const QString &defaults,
                                               int columns);
// The column widths stored under a TABLESIZE key, by the rule above.
BRANNIC_EXPORT QVector<int> read_table_widths(Key key);
// The column-width string of the given widths ("250-150-...").
BRANNIC_EXPORT QString width_string(const QVector<int> &widths);

// Start folder of the sales-list open dialog: LASTDIR, else (no value, the empty text or
// "None") cwd + "/示例"; when that folder does not exist, cwd.
BRANNIC_EXPORT QString last_dir_start(const QString &cwd);
// Start folder of the save dialogs: LASTSAVEDIR when it names an existing folder, else cwd.
BRANNIC_EXPORT QString last_save_dir_start(const QString &cwd);

} // namespace settings
