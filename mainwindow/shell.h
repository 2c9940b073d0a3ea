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

// Room that a window manager's title bar and borders take around a window, taken for granted
// until the window manager has given the window its frame.
constexpr QSize FRAME_ALLOWANCE(16, 40);

// Where a window of the given size (without its frame) is placed on a screen of the given size:
// the top-left corner of its frame, which adds `frame` to its size. The window stands centred on
// the whole screen (the screen's own origin is not added; each coordinate truncated toward zero)
// where its frame then lies inside the screen's available area (what panels and task bars leave
// free). Otherwise it moves the least that puts the whole frame inside that area; along a side
// where the frame is larger than the area, it starts where the area starts, which keeps its
// title bar inside the area (a window larger than the screen is never placed above or left of
// it).
BRANNIC_EXPORT QPoint center_position(const QSize &screen, const QRect &available, const QSize &window,
                                      const QSize &frame = FRAME_ALLOWANCE);

// Qt's own Chinese texts (file dialogs, the overwrite question, standard buttons) from the
// system's Qt translations (qtbase_zh_CN.qm), installed on the application, which owns the
// translator. False, with a warning in the log, when the file cannot be loaded: Qt's texts
// then stay English.
BRANNIC_EXPORT bool install_qt_translation(QCoreApplication &app);
