#pragma once
// Small rules of the main window that need no widget.

#include "core/brannic_export.h"

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

class QCoreApplication;

// The application title of an edition: "(纸质发票版)" for "ZZ", "(电子发票版)" for any other.
BRANNIC_EXPORT QString app_title(const QString &type_fapiao);

// Where a window of the given size stands centred on a screen of the given size (the screen's
// own origin is not added; each coordinate truncated toward zero), then moved right or down as
// far as needed to keep its top-left corner, and with it the title bar, inside the screen's
// available area (a window larger than the screen is never placed above or left of it).
BRANNIC_EXPORT QPoint center_position(const QSize &screen, const QRect &available, const QSize &window);

// Qt's own Chinese texts (file dialogs, the overwrite question, standard buttons) from the
// system's Qt translations (qtbase_zh_CN.qm), installed on the application, which owns the
// translator. False, with a warning in the log, when the file cannot be loaded: Qt's texts
// then stay English.
BRANNIC_EXPORT bool install_qt_translation(QCoreApplication &app);
