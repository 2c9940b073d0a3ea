#pragma once
// Creation of the tables of System.db on a fresh data folder.

#include "core/brannic_export.h"

#include <QStringList>

// Creates each of KHXX, SPXX and ALLBM that System.db lacks, from the schema built into the
// library, and puts the sample national codes into ALLBM when it created ALLBM. All of it is
// one transaction. A database that holds the three tables is not written at all. Returns the
// tables it created (empty when there was nothing to do); throws AppError when the database
// cannot be opened, read or written.
BRANNIC_EXPORT QStringList ensure_database();

namespace codes {
// The CREATE TABLE statements of the built-in schema, by table name.
BRANNIC_EXPORT QList<QPair<QString, QString>> schema_statements();
// The sample rows of ALLBM: the column names, then one list of values per row.
BRANNIC_EXPORT QList<QStringList> allbm_sample();
} // namespace codes
