#pragma once
// What the saves of the two catalogues (product codes, buyers) share: the mode a dialog saves in,
// the shape of a save (a request in, a result out) and the save of one named entry, which adds it
// or, after a question, updates the stored entries of its name, or modifies the entries of the
// name the dialog was opened on. The checks of the typed fields and the statements are each
// catalogue's own (catalogue/codes/code_changes.h, catalogue/buyers/buyer_save.h).

#include "core/brannic_export.h"

#include <QString>
#include <functional>

class SystemDb;

namespace catalogue {

// How a catalogue dialog saves: as a new entry (add), over the stored entries that bear the name
// it was opened on (modify; that name is the key), or not at all.
struct BRANNIC_EXPORT DialogMode
{
    enum Kind { None, Add, Modify };
    Kind kind = None;
    // Modify: the name as stored. A save that renames the entries moves the key to the new name,
    // so that a further save finds them.
    QString key;

    // The text the module variables is_bmAdd and is_khxxAdd hold while a dialog of this mode
    // runs: "add", "modify", or the empty text.
    QString text() const;
};

// One save: the mode and key of the dialog, and its fields as typed.
template <typename Typed>
struct SaveRequest
{
    DialogMode mode;
    Typed typed;
};

enum class SaveOutcome {
    EmptyName,      // the trimmed name is empty: nothing read or written
    EmptyCode,      // product code: the code field is empty: nothing read or written
    EmptyTaxNumber, // buyer: the trimmed taxpayer number is empty: nothing read or written
    Cancelled,      // no mode, or the user kept the stored entries of the name: nothing written
    CodeRejected,   // product code: ALLBM has no row for the code: nothing written
    NotFound,       // the update found no entry under its key: nothing written
    Saved,          // inserted or updated and committed
};

struct SaveResult
{
    SaveOutcome outcome = SaveOutcome::Cancelled;
    QString name; // the name as saved (trimmed)
};

// Asked in mode Add when `count` entries already bear the name: true updates all of them.
using ConfirmUpdate = std::function<bool(const QString &name, int count)>;

// The statements of one catalogue that a save of a named entry runs, each on the connection it
// is given and throwing AppError when it fails.
struct NamedWrites
{
    std::function<int(SystemDb &, const QString &name)> count; // entries that bear the name
    // Runs first inside the transaction (may be empty); false refuses the save (CodeRejected).
    std::function<bool(SystemDb &)> accept;
    // Updates every entry named `key` (in mode Add: the entries of the typed name); returns the
    // number changed (none: NotFound).
    std::function<int(SystemDb &, const QString &key)> update;
    std::function<void(SystemDb &)> insert;
};

// Saves the entry named `name` (already checked) on a connection of its own. Mode None saves
// nothing (Cancelled). Add: with no entry of the name it inserts one; otherwise `confirmUpdate`
// is asked before the transaction begins (no lock is held while it waits): true updates every
// entry of the name, false gives Cancelled. Modify: updates every entry named by the mode's key.
// An update that changes no entry gives NotFound. Every write runs in one transaction, committed
// only when the save went through. Throws AppError when the database cannot be read or written;
// nothing is written then.
BRANNIC_EXPORT SaveResult save_named(const DialogMode &mode, const QString &name, const ConfirmUpdate &confirmUpdate,
                                     const NamedWrites &writes);

} // namespace catalogue
