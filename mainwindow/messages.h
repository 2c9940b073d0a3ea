#pragma once
// Texts of the messages that the workers send (code, kind, detail) and the main window shows.

#include "core/brannic_export.h"

#include <QString>

// The HTML text of a worker message; the detail, escaped, goes in where the code uses one.
// An unknown code gives the empty text.
BRANNIC_EXPORT QString message_text(const QString &code, const QString &detail);

// Status-bar text while no long action runs.
BRANNIC_EXPORT extern const QString IDLE_STATUS_TEXT;
