#pragma once
// The messages that workers send to the main window. Inside the program a message is a code
// and a kind (enums); the worker signal carries their names as texts, and only the main window's
// dispatcher turns a code into the text the user reads.

#include "core/brannic_export.h"

#include <QString>
#include <optional>

enum class MsgCode {
    row_title,          // no title row found
    cuo_qindanfile,     // the workbook could not be opened or read (detail: the reason)
    no_spqm,            // no full-name column
    no_danwei,          // no unit column
    no_shuliang,        // no quantity column (detail: the column title looked for)
    no_danjia,          // no unit-price column
    no_value_danjia,    // a row's unit price is empty or no number (detail: the row)
    no_value_shuliang,  // a row's quantity is empty or no number (detail: the row)
    out_excel_complete, // the list export is done
    save_excel_err1,    // the file at the chosen path cannot be replaced (detail: the reason, not shown)
    save_excel_failed,  // a workbook could not be built or saved (detail: the reason, shown)
};

// C1: error, the worker stops after the box; C2: question, skip the row (跳过继续) or stop
// (中止); C3: notice at the end of an export, nothing waits for it.
enum class MsgKind { C1, C2, C3 };

BRANNIC_EXPORT QString code_name(MsgCode code);
BRANNIC_EXPORT QString kind_name(MsgKind kind);
BRANNIC_EXPORT std::optional<MsgCode> code_from_name(const QString &name);
BRANNIC_EXPORT std::optional<MsgKind> kind_from_name(const QString &name);

// The HTML text of a message; the detail, escaped, goes in where the code uses one.
BRANNIC_EXPORT QString message_text(MsgCode code, const QString &detail);
// The same from the code's name; an unknown code gives the empty text.
BRANNIC_EXPORT QString message_text(const QString &code, const QString &detail);

// Status-bar text while no long action runs.
BRANNIC_EXPORT extern const QString IDLE_STATUS_TEXT;
