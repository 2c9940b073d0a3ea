#pragma once
// Changes to the buyer catalogue that the buyer tab, its dialog and the invoice export make:
// the checks of the dialog's typed fields, the record they give and its write (insert, update of
// a stored name, or modify); deleting every buyer of a name; saving the buyer of an export. Each
// write opens System.db itself, runs in one transaction and throws AppError with the database's
// text when a statement fails; nothing of a failed change stays in KHXX.

#include "catalogue/buyers/khxx_store.h"
#include "catalogue/catalogue_save.h"
#include "core/brannic_export.h"

#include <QString>
#include <exception>

namespace buyers {

// The six fields as typed.
struct Fields
{
    QString name, sh, dzdh, yhzh, yx, bz;
};

// The record a save writes: name and taxpayer number trimmed (Unicode white space, the
// ideographic blank included), the other four as typed, JM get_acronym of the name as it
// returns it (no change of case), BM the empty text.
BRANNIC_EXPORT khxx::Buyer record(const Fields &fields);

// One save of the buyer dialog: its mode and key, and the six fields as typed.
using SaveRequest = catalogue::SaveRequest<Fields>;

// Saves the record of the typed fields (catalogue::save_named). A blank name gives EmptyName
// (tested first), a blank taxpayer number EmptyTaxNumber; nothing is read then.
// Add: with no row of that name, inserts it; with rows of that name, `confirmUpdate` decides:
// true updates every one of them (JM to BZ, MC and BM stay), false writes nothing and gives
// Cancelled. Modify: updates every row named by the key (MC to BZ, BM stays). An update that
// finds no row gives NotFound. Throws AppError on any failure, with everything rolled back.
BRANNIC_EXPORT catalogue::SaveResult save_buyer(const SaveRequest &request,
                                                const catalogue::ConfirmUpdate &confirmUpdate);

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
