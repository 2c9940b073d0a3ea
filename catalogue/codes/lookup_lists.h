#pragma once
// The catalogue lookup lists: every SPXX name with its tax code, in table order, held in the
// module state (mod::bianma_name, mod::bianma_code, mod::num_bianma).
//
// Only the GUI thread rebuilds them, and a rebuild replaces all three at once. Code in the GUI
// thread may read the module variables directly. A reader thread takes a copy when its run
// starts (catalogue_copy) and uses only that copy: a later rebuild never changes it.

#include "catalogue/codes/spxx_store.h"
#include "core/brannic_export.h"

#include <QString>
#include <QStringList>

struct BRANNIC_EXPORT CatalogueCopy
{
    QStringList names; // MC as stored, untrimmed
    QStringList codes; // SSFLBM of the entry at the same position
    int count = 0;     // length of both lists
};

// The current lists, taken as one unit. Cheap (the lists are shared until one side changes)
// and safe from any thread.
BRANNIC_EXPORT CatalogueCopy catalogue_copy();

// Replaces the current lists by these (GUI thread only).
BRANNIC_EXPORT void publish_catalogue(const QStringList &names, const QStringList &codes);

// The lists as SPXX holds them now, read without publishing them (any thread, on a connection of
// its own); throws AppError when the catalogue cannot be read.
BRANNIC_EXPORT CatalogueCopy read_catalogue();

// Rebuilds the lists from SPXX; throws AppError when the catalogue cannot be read (the lists
// stay as they were).
BRANNIC_EXPORT void reload_catalogue();

// Rebuilds the lists from SPXX. A failure (no database, no SPXX, a locked file) is silent and
// leaves the lists as they were.
BRANNIC_EXPORT void re_read_bianma_data();
