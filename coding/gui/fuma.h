#pragma once
// The tax-code assignment behind the button 赋码: every row of the list table gets the code of
// the catalogue entry whose name equals its item name. Runs in the GUI thread: the catalogue read
// and the look-ups run aside and the table is written in slices (core/gui/slices.h), and the run
// has ended when the handler returns.

#include "catalogue/codes/lookup_lists.h"
#include "core/brannic_export.h"

class QWidget;
class QindanTable;
class WorkerHost;

// Handler of cmd_fuma, on the list table given, with the host's progress frame and boxes on
// `parent`. Reloads the catalogue lookup lists from the database (so entries saved
// since start-up take part) and codes the list table with them. A catalogue that cannot be
// read, or one without entries, is told in a box and the table is not touched.
BRANNIC_EXPORT void fuma(QWidget *parent, QindanTable &list, WorkerHost &host);

// Codes every row of the list table from this catalogue: column 2 (税收分类编码) of
// each row gets a new centred item holding the code of the first entry named like the row's
// trimmed item name, or the empty text. Nothing else in the table changes. The table's signals
// are blocked while it writes and restored afterwards, so no cell-change handler runs. A table
// whose row 0 has no quantity text is told to be empty and left as it was. Shows the progress
// frame while it works and "赋码完成" at the end.
BRANNIC_EXPORT void xinghao(QWidget *parent, QindanTable &list, WorkerHost &host, const CatalogueCopy &catalogue);
