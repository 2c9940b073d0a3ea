#pragma once
// Small rules of the main window that need no widget.

#include "core/brannic_export.h"

#include <QPoint>
#include <QSize>
#include <QString>

// The application title of an edition: "(纸质发票版)" for "ZZ", "(电子发票版)" for any other.
BRANNIC_EXPORT QString app_title(const QString &type_fapiao);

// Where a window of the given size stands centred on a screen of the given size (the screen's
// own origin is not added; each coordinate truncated toward zero).
BRANNIC_EXPORT QPoint center_position(const QSize &screen, const QSize &window);
