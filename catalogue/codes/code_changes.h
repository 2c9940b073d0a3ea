#pragma once
// Changes to the product-code catalogue that the product-code tab and its dialog make: saving
// one entry (added, or updated by name after a question, or modified under its old name),
// deleting every entry of a name, and clearing the catalogue. Each opens System.db itself,
// writes in one transaction, and throws AppError with the database's text when a statement
// fails; nothing of a failed change stays in SPXX.

#include "catalogue/codes/spxx_store.h"
#include "core/brannic_export.h"

#include <QString>
#include <functional>

namespace codes {

enum class SaveMode { Add, Modify };

struct SaveRequest
{
    SaveMode mode = SaveMode::Add;
    // Modify: the name of the entry the dialog was opened on, as stored. Add: not used.
    QString key;
    // The dialog's fields as typed. MC is trimmed by the save; BMJC and JM are not read (the
    // short name comes from ALLBM, the acronym from the name).
    spxx::Entry typed;
};

enum class SaveOutcome {
    EmptyName,    // the trimmed name is empty: nothing read or written
    EmptyCode,    // the code field is empty (a code of blanks is not): nothing read or written
    Cancelled,    // the user kept the existing entries of the name: nothing written
    CodeRejected, // ALLBM has no row for the code: nothing written
    NotFound,     // the update found no entry under its key: nothing written
    Saved,        // inserted or updated and committed
};

struct SaveResult
{
    SaveOutcome outcome;
    QString name;    // the trimmed name
    int changed = 0; // entries inserted or updated
};

// Asked in mode Add when `count` entries already bear the name: true updates all of them.
using ConfirmUpdate = std::function<bool(const QString &name, int count)>;

// Saves one product code. Add: a name no entry bears is inserted; otherwise the user is asked
// and every entry of the name is updated. Modify: every entry named `key` is updated, which
// renames it when the name differs. The code is stored as typed and must be in ALLBM; BMJC is
// the fourth column of its ALLBM row and JM the acronym of the name. Throws AppError when the
// database cannot be read or written (nothing is written then).
BRANNIC_EXPORT SaveResult save_code(const SaveRequest &request, const ConfirmUpdate &confirmUpdate);

// Number of SPXX entries whose MC equals the name exactly. Throws AppError.
BRANNIC_EXPORT int count_named(const QString &name);

// Deletes every SPXX entry whose MC equals the name exactly. Throws AppError.
BRANNIC_EXPORT void delete_named(const QString &name);

// Deletes every SPXX entry ("DELETE from SPXX"). Throws AppError; a failure deletes nothing.
BRANNIC_EXPORT void delete_every_code();

} // namespace codes
