#pragma once
// Where the workbook writers save: the names the save dialogs propose, the folder remembered
// for the next dialog, and whether a file that stands at the chosen path may be replaced.

#include "core/brannic_export.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace excel {

// Proposed name of the template's save dialog: the start folder, then "/标准清单模板".
BRANNIC_EXPORT QString template_proposal(const QString &startFolder);

// Proposed name of the list export's save dialog: the start folder, then "/清单导出数据", then
// the time as "_yy_MM_dd_HH_mm_ss" (two digits each, hours 00-23). No extension.
BRANNIC_EXPORT QString export_proposal(const QString &startFolder, const QDateTime &now);

// The file the workbook is saved as: the chosen name with ".xlsx" added when its last
// component has no point in it, as the save dialog's filter implies; any other name unchanged
// ("…/标准清单模板" gives "…/标准清单模板.xlsx", "a.xls" stays "a.xls").
BRANNIC_EXPORT QString with_xlsx_extension(const QString &chosen);

// The folder of a chosen file name: the name without its last component, with the separators
// the dialog gave ("/a/b/c.xlsx" gives "/a/b", "/c.xlsx" gives "/").
BRANNIC_EXPORT QString folder_of(const QString &chosen);

// Why the file that stands at `path` cannot be replaced by a new workbook: a folder of that
// name, a write-protected file, or a folder in which the file cannot be replaced. No reason
// (nullopt) when the path is free or holds a file that may be replaced. A missing folder is
// not judged here: the save reports it.
BRANNIC_EXPORT std::optional<QString> replace_refusal(const QString &path);

// Writes the folder of `chosen` to LASTSAVEDIR. Returns false, with a warning in the log, when
// the settings file could not be written: the workbook is saved all the same.
BRANNIC_EXPORT bool remember_save_folder(const QString &chosen);

} // namespace excel
