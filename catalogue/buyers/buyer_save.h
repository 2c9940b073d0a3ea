#pragma once
// Changes to the buyer catalogue that the buyer tab, its dialog and the invoice export make:
// the checks of the dialog's typed fields, the record they give and its write (insert, update of
// a stored name, or modify); deleting every buyer of a name; saving the buyer of an export. Each
// write opens System.db itself, runs in one transaction and throws AppError with the database's
// text when a statement fails; nothing of a failed change stays in KHXX.

#include "catalogue/buyers/khxx_store.h"
#include "core/brannic_export.h"

#include <QString>
#include <exception>
#include <functional>
#include <optional>

namespace buyers {

// The six fields as typed.
struct Fields
{
    QString name, sh, dzdh, yhzh, yx, bz;
};

// The message for fields that cannot be saved, or the empty text: "购买方名称不能为空！" when
// the name is blank (tested first), "购买方税号不能为空！" when the taxpayer number is.
BRANNIC_EXPORT QString check(const Fields &fields);

// The record a save writes: name and taxpayer number trimmed (Unicode white space, the
// ideographic blank included), the other four as typed, JM get_acronym of the name as it
// returns it (no change of case), BM the empty text.
BRANNIC_EXPORT khxx::Buyer record(const Fields &fields);

enum class SaveOutcome { Saved, Cancelled };

// Writes the record in one transaction on a connection of its own and commits.
// Add (`modifyKey` empty optional): with no row of that name, inserts it; with rows of that
// name, `confirmUpdate(count)` decides: true updates every one of them (JM to BZ, MC and BM
// stay), false writes nothing and gives Cancelled.
// Modify: updates every row named `*modifyKey` (MC to BZ, BM stays). No row of that name is an
// error: nothing was saved.
// Throws AppError on any failure, with everything rolled back.
BRANNIC_EXPORT SaveOutcome save_buyer(const khxx::Buyer &buyer, const std::optional<QString> &modifyKey,
                                      const std::function<bool(int count)> &confirmUpdate);

// The text a failed buyer save of an export shows: for a database failure the database
// library's message alone, for any other failure its own text.
BRANNIC_EXPORT QString export_failure_text(const std::exception &error);


// Number of KHXX rows whose MC equals the name exactly. Throws AppError.
BRANNIC_EXPORT int count_named(const QString &name);

// Deletes every KHXX row whose MC equals the name exactly. Throws AppError; a failure deletes
// nothing.
BRANNIC_EXPORT void delete_named(const QString &name);

// The buyer of an invoice export (khxx::save_gmf) in one transaction: the rows of that name
// updated, or one row inserted. Throws AppError; a failure writes nothing.
BRANNIC_EXPORT void save_gmf(const QString &kh_mc, const QString &kh_sh, const QString &kh_dz,
                             const QString &kh_zh);

} // namespace buyers
