#pragma once
// Driving the user's desktop as a person would: find a picture on the screen, click, move the
// pointer, press keys, use the clipboard, and tell which window has the keyboard focus.
//
// The interface has no Qt Gui in it. The X11 implementation is in gui/x11_desktop.h; a test
// records what was asked with RecordingDesktop (recording_desktop.h) and installs it with
// set_desktop_factory.

#include "core/brannic_export.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace screen {

struct BRANNIC_EXPORT Point
{
    int x = 0;
    int y = 0;
    bool operator==(const Point &o) const { return x == o.x && y == o.y; }
};

// A top-level window of the desktop; 0 is no window.
using WindowId = unsigned long long;

class BRANNIC_EXPORT Desktop
{
public:
    virtual ~Desktop() = default;

    // Centre of the first place (top to bottom, left to right) where the picture file is shown
    // on the screen now, pixel for pixel (fully transparent pixels of the picture match any
    // colour); none when it is not shown. Throws AppError when the file cannot be read.
    virtual std::optional<Point> locate_center(const QString &picture) = 0;
    // Moves the pointer to the point in `travelSeconds` and clicks the left button there.
    virtual void click(Point at, double travelSeconds) = 0;
    // Moves the pointer by an offset from where it is.
    virtual void move_by(int dx, int dy) = 0;
    // Presses and releases one key given by name: "enter", "tab", "ctrl", "v", ...
    virtual void press(const QString &key) = 0;
    // Presses the keys in order and releases them in reverse order ({"ctrl", "v"}).
    virtual void hotkey(const QStringList &keys) = 0;
    // The clipboard's text; none when it holds no text.
    virtual std::optional<QString> clipboard_text() = 0;
    // Puts a text on the clipboard, or empties the clipboard for none.
    virtual void set_clipboard_text(const std::optional<QString> &text) = 0;
    // The top-level window shown at a screen point.
    virtual WindowId window_at(Point at) = 0;
    // The top-level window that receives the keys now; 0 when none does.
    virtual WindowId focused_window() = 0;
    // Waits; the desktop goes on (events are handled meanwhile).
    virtual void pause(double seconds) = 0;
};

using DesktopFactory = std::function<std::unique_ptr<Desktop>()>;

// Installs a factory that open_desktop() (gui/x11_desktop.h) uses instead of the real desktop;
// an empty one restores the real desktop.
BRANNIC_EXPORT void set_desktop_factory(DesktopFactory factory);
BRANNIC_EXPORT const DesktopFactory &desktop_factory();

} // namespace screen
