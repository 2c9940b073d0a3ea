#pragma once
// What a write into an output folder does before it writes: the invoice sets whose naming was
// cut short there are finished (a set with files gone is told), then the stale temporaries of
// earlier exports go.

#include "core/brannic_export.h"

#include <QString>

class QWidget;

namespace xml {

// Finishes the naming of the invoice sets cut short in `folder` (xml::finish_cut_runs); each
// set with files gone is told in a notice on `parent` that names the folder, the invoices the
// set held and how many of them are gone, and its journal is removed after the notice.
BRANNIC_EXPORT void finish_cut_sets(QWidget *parent, const QString &folder);

// Called by every write into a folder (the invoice export, the list's workbook export, the
// template) before it cleans or writes there: finish_cut_sets, then the stale temporaries of
// earlier exports removed (staletemp::clean_export_folder).
BRANNIC_EXPORT void prepare_output_folder(QWidget *parent, const QString &folder);

} // namespace xml
