#pragma once
// Changes to the product-code catalogue that the product-code tab and its dialog make: saving
// one entry (added, or updated by name after a question, or modified under its old name),
// deleting every entry of a name, and clearing the catalogue. Each opens System.db itself,
// writes in one transaction, and throws AppError with the database's text when a statement
// fails; nothing of a failed change stays in SPXX.

#include "catalogue/catalogue_save.h"
#include "catalogue/codes/spxx_store.h"
#include "core/brannic_export.h"

#include <QString>

namespace codes {

// One save of the product-code dialog: its mode and key, and the fields as typed. MC is trimmed
// by the save; BMJC and JM are not read (the short name comes from ALLBM, the acronym from the
// name).
using SaveRequest = catalogue::SaveRequest<spxx::Entry>;

// Saves one product code (catalogue::save_named). The trimmed name must not be empty
// (EmptyName), nor the code (EmptyCode; a code of blanks is not empty); nothing is read then.
// Add: a name no entry bears is inserted; otherwise the user is asked and every entry of the
// name is updated. Modify: every entry named by the key is updated, which renames it when the
// name differs. The code is stored as typed and must be in ALLBM (else CodeRejected); BMJC is
// the fourth column of its ALLBM row and JM the acronym of the name. Throws AppError when the
// database cannot be read or written (nothing is written then).
BRANNIC_EXPORT catalogue::SaveResult save_code(const SaveRequest &request,
                                               const catalogue::ConfirmUpdate &confirmUpdate);

// Number of SPXX entries whose MC equals the name exactly. Throws AppError.
BRANNIC_EXPORT int count_named(const QString &name);

// Deletes every SPXX entry whose MC equals the name exactly. Throws AppError.
BRANNIC_EXPORT void delete_named(const QString &name);

// Deletes every SPXX entry ("DELETE from SPXX"). Throws AppError; a failure deletes nothing.
BRANNIC_EXPORT void delete_every_code();

} // namespace codes
