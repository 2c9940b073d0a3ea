#pragma once
// openbianma: fills the catalogue lookup lists from the workbook 商品编码导出.xlsx in the working
// folder instead of from the database. No control calls it.

#include "core/brannic_export.h"

class QWidget;
class WorkerHost;

// Reads the names and codes (coding/lookup_workbook.h) with the host's progress frame shown, then replaces the lookup lists and their count with them at once. Nothing
// changes, and a box on `parent` says why, when the workbook is missing, lacks the title
// 名称 or 税收编码, or holds a code as a number that may have lost digits; any other failure is
// shown in the error box.
BRANNIC_EXPORT void openbianma(QWidget *parent, WorkerHost &host);
