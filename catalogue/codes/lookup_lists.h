#pragma once
// The catalogue lookup lists: every SPXX name with its tax code, in table order, kept here and
// written to the module state as well (mod::bianma_name, mod::bianma_code, mod::num_bianma),
// which nothing reads back.
//
// Only the GUI thread rebuilds them, and a rebuild replaces all three at once. Whoever needs them
// takes a copy (catalogue_copy): a reader thread when its run starts, and uses only that copy, so
// a later rebuild never changes it.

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

// Replaces the current lists by these, and the module variables with them (GUI thread only).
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
